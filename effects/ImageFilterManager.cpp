#include "effects/ImageFilterManager.h"

#include <map>
#include <vector>

#include "base/Log.h"
#include "common/ImageUtilities.h"
#include "coreimage/Context.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "effects/CIFilterKind.h"
#include "effects/FilterDescription.h"
#include "effects/FilterPreset.h"
#include "effects/GrayscaleContrastFilter.h"
#include "foundation/Bundle.h"
#include "gpu/ColorMatrixFilter.h"
#include "gpu/ContrastFilter.h"
#include "gpu/ConvolutionFilter.h"
#include "gpu/FilterGroup.h"
#include "gpu/GaussianBlurFilter.h"
#include "gpu/LookupFilter.h"
#include "gpu/MixBlendFilter.h"
#include "gpu/PassThroughFilter.h"
#include "gpu/PosterizeFilter.h"
#include "gpu/ToneCurveFilter.h"
#include "gpu/VignetteFilter.h"
#include "graphics/NamedImages.h"

namespace {

using Chain = std::shared_ptr<gpu::Operation>;

// A missing resource is a fault of the bundle; the preset then leaves the
// image as it is rather than failing the whole pass.
Chain toneCurve(const std::string& name)
{
    const auto path = foundation::Bundle::main().pathForResource(name, "acv");
    if (!path) {
        base::log("ImageFilterManager: the curves file %@.acv is missing; the preset passes the image through", name);
        return gpu::PassThroughFilter::create();
    }
    return gpu::ToneCurveFilter::createFromFile(path->string());
}

std::shared_ptr<gpu::LookupFilter> lookup(const std::string& name)
{
    return gpu::LookupFilter::create(graphics::imageNamed(name), name);
}

// Two lookups with a soft glow between them: the first lookup's result with
// its own blur laid over it.
Chain softElegance()
{
    const auto first = lookup("lookup_soft_elegance_1.png");
    const auto blur = gpu::GaussianBlurFilter::create(10);
    const auto glow = gpu::MixBlendFilter::create(0.14f);
    const auto second = lookup("lookup_soft_elegance_2.png");
    first->addTarget(blur);
    first->addTarget(glow, 0);
    blur->addTarget(glow, 1);
    glow->addTarget(second);
    const auto group = gpu::FilterGroup::create();
    for (const Chain& step : std::vector<Chain>{first, blur, glow, second})
        group->addFilter(step);
    group->setInitialFilters({first});
    group->setTerminalFilter(second);
    return group;
}

Chain grayscaleContrast()
{
    auto filter = GrayscaleContrastFilter::create();
    filter->setIntensity(1.5f);
    return filter;
}

Chain vignette()
{
    gpu::VignetteParameters parameters;
    parameters.center = {0.5f, 0.5f};
    parameters.color = {0, 0, 0};
    parameters.start = 0.3f;
    parameters.end = 0.75f;
    return gpu::VignetteFilter::create(parameters);
}

Chain chainForPreset(FilterPreset preset)
{
    switch (preset) {
    case FilterPreset::Original: return gpu::PassThroughFilter::create();
    case FilterPreset::Year1989: return gpu::ContrastFilter::create(1.75f);
    case FilterPreset::Wasatch: return toneCurve("crossprocess");
    case FilterPreset::Organic: return toneCurve("02");
    case FilterPreset::Luna: return grayscaleContrast();
    case FilterPreset::Newport: return toneCurve("17");
    case FilterPreset::Aspen: return toneCurve("aqua");
    case FilterPreset::Sahara: return toneCurve("yellow-red");
    case FilterPreset::Rio: return toneCurve("06");
    case FilterPreset::Moscow: return toneCurve("purple-green");
    case FilterPreset::Seoul: return gpu::ConvolutionFilter::createEmboss(1.0f);
    case FilterPreset::Madrid: return lookup("lookup_amatorka.png");
    case FilterPreset::Tokyo: return lookup("lookup_miss_etikate.png");
    case FilterPreset::Paris: return softElegance();
    case FilterPreset::Havana: return gpu::ColorMatrixFilter::createSepia(1.0f);
    case FilterPreset::Canvas: return gpu::PosterizeFilter::create(10);
    case FilterPreset::Vignette: return vignette();
    }
    return gpu::PassThroughFilter::create();
}

// One Core Image filter of a preset and the inputs it sets beyond its defaults.
struct CIStep {
    CIFilterKind kind;
    std::vector<std::pair<const char*, coreimage::FilterValue>> inputs;
};

// None for a key that names no preset.
const std::vector<CIStep>* ciPreset(const std::string& key)
{
    static const CIStep sepia{CIFilterKind::SepiaTone, {{"inputIntensity", 0.8}}};
    static const std::map<std::string, std::vector<CIStep>> table = {
        {"CIFilters_1", {{CIFilterKind::LinearToSRGBToneCurve, {}}}},
        {"CIFilters_2", {{CIFilterKind::ColorMonochrome, {{"inputColor", base::Color::rgb(0, 0, 1)}}}}},
        {"CIFilters_3", {{CIFilterKind::ColorPolynomial, {}}}},
        {"CIFilters_4", {{CIFilterKind::ColorPosterize, {}}}},
        {"CIFilters_5", {{CIFilterKind::ComicEffect, {}}}},
        {"CIFilters_6",
         {{CIFilterKind::Convolution5X5,
           {{"inputWeights", coreimage::Vector{0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5}}}}}},
        {"CIFilters_7", {{CIFilterKind::Edges, {}}}},
        {"CIFilters_8", {{CIFilterKind::EdgeWork, {}}}},
        {"CIFilters_9", {{CIFilterKind::HighlightShadowAdjust, {{"inputShadowAmount", 4.0}}}}},
        {"CIFilters_10", {{CIFilterKind::PhotoEffectChrome, {}}}},
        {"CIFilters_11", {{CIFilterKind::PhotoEffectFade, {}}}},
        {"CIFilters_12", {{CIFilterKind::PhotoEffectInstant, {}}}},
        {"CIFilters_13", {{CIFilterKind::PhotoEffectMono, {}}}},
        {"CIFilters_14", {{CIFilterKind::PhotoEffectNoir, {}}}},
        {"CIFilters_15", {{CIFilterKind::PhotoEffectProcess, {}}}},
        {"CIFilters_16", {{CIFilterKind::PhotoEffectTonal, {}}}},
        {"CIFilters_17", {{CIFilterKind::PhotoEffectTransfer, {}}}},
        {"CIFilters_18", {sepia}},
        {"CIFilters_19", {sepia, {CIFilterKind::HueAdjust, {{"inputAngle", 0.5}}}}},
        {"CIFilters_20", {sepia}},
    };
    const auto found = table.find(key);
    return found != table.end() ? &found->second : nullptr;
}

}  // namespace

std::shared_ptr<dispatch::Queue> ImageFilterManager::filterSerialQueue()
{
    static const std::shared_ptr<dispatch::Queue> queue = dispatch::Queue::createSerial("filterSerialQueue");
    return queue;
}

void ImageFilterManager::forgetKeptLookups()
{
    gpu::LookupFilter::forgetKeptGrids();
}

std::shared_ptr<graphics::Image> ImageFilterManager::filterImage(const std::shared_ptr<graphics::Image>& image,
                                                                 const FilterDescription& filter)
{
    return filterImage(image, filter, 1.0f);
}

std::shared_ptr<graphics::Image> ImageFilterManager::filterImage(const std::shared_ptr<graphics::Image>& image,
                                                                 const FilterDescription& filter, float intensity)
{
    if (!image)
        return nullptr;
    if (!filter.gpuImage)
        return applyCIFilterForKeyName(filter.keyname, image);
    if (filter.keyname.empty())
        return image;
    return applyGPUFilter(filter.keyname, image, intensity);
}

std::shared_ptr<graphics::Image> ImageFilterManager::applyGPUFilter(const std::string& key,
                                                                    const std::shared_ptr<graphics::Image>& image,
                                                                    float intensity)
{
    if (device::applicationState() != device::ApplicationState::Active)
        return nullptr;
    std::shared_ptr<graphics::Image> filtered;
    dispatch::sync(filterSerialQueue(), [&] {
        setGPUFilter(key);
        GPUfilter_->useNextFrameForImageCapture();
        auto run = GPUfilter_->imageByFilteringImage(image);
        if (!run)
            base::log("ImageFilterManager: the GPU run of %@ failed: %@", key, run.error());
        filtered = std::move(run).valueOr(nullptr);
    });
    // A run that failed is no filtered image, not the unfiltered one.
    if (!filtered)
        return nullptr;
    return ImageUtilities::blendOriginalImage(image, filtered, intensity);
}

void ImageFilterManager::setGPUFilter(const std::string& key)
{
    const auto preset = filterPresetForKey(key);
    if (!preset)
        base::log("ImageFilterManager: no preset has the key \"%@\"; the image passes through", key);
    GPUfilter_ = preset ? chainForPreset(*preset) : gpu::PassThroughFilter::create();
}

void ImageFilterManager::prepareStaticFilter() {}

std::shared_ptr<graphics::Image> ImageFilterManager::applyCIFilterForKeyName(
    const std::string& key, const std::shared_ptr<graphics::Image>& image)
{
    if (!image || !image->bitmap())
        return nullptr;
    const std::vector<CIStep>* steps = ciPreset(key);
    if (!steps) {
        base::log("ImageFilterManager: no Core Image preset has the key \"%@\"; the image passes through", key);
        return image;
    }
    const auto input = coreimage::Image::withBitmap(image->bitmap());
    std::shared_ptr<const coreimage::Image> output = input;
    for (const CIStep& step : *steps) {
        const auto filter = makeCIFilter(step.kind);
        if (!filter)
            return nullptr;
        filter->setValue("inputImage", output);
        for (const auto& [name, value] : step.inputs)
            filter->setValue(name, value);
        output = filter->outputImage().valueOr(nullptr);
        if (!output)
            return nullptr;
    }
    return coreimage::Context::create()
        ->createImage(*output, input->extent(), image->scale(), image->orientation())
        .valueOr(nullptr);
}
