#include "effects/ImageFilterManager.h"

#include <functional>
#include <map>
#include <vector>

#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "common/ImageUtilities.h"
#include "content/Filter.h"
#include "coreimage/Context.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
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
#include "services/Analytics.h"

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

struct Preset {
    const char* key;
    std::function<Chain()> build;
    void (AnalyticsHelper::*setFlag)(bool);
    const char* event;
};

const std::vector<Preset>& presets()
{
    static const std::vector<Preset> table = {
        {"Original_1", [] { return gpu::PassThroughFilter::create(); }, &AnalyticsHelper::setFilterOriginal,
         "filter_original"},
        {"Original_2", [] { return gpu::ContrastFilter::create(1.75f); }, &AnalyticsHelper::setFilter1989,
         "filter_1989"},
        {"Original_3", [] { return toneCurve("crossprocess"); }, &AnalyticsHelper::setFilterWasatch, "filter_wasatch"},
        {"Original_4", [] { return toneCurve("02"); }, &AnalyticsHelper::setFilterOrganic, "filter_organic"},
        {"Original_5", grayscaleContrast, &AnalyticsHelper::setFilterLuna, "filter_luna"},
        {"Original_6", [] { return toneCurve("17"); }, &AnalyticsHelper::setFilterNewport, "filter_newport"},
        {"Original_7", [] { return toneCurve("aqua"); }, &AnalyticsHelper::setFilterAspen, "filter_aspen"},
        {"Original_8", [] { return toneCurve("yellow-red"); }, &AnalyticsHelper::setFilterSahara, "filter_sahara"},
        {"Original_9", [] { return toneCurve("06"); }, &AnalyticsHelper::setFilterRio, "filter_rio"},
        {"Original_10", [] { return toneCurve("purple-green"); }, &AnalyticsHelper::setFilterMoscow, "filter_moscow"},
        {"Original_11", [] { return gpu::ConvolutionFilter::createEmboss(1.0f); }, &AnalyticsHelper::setFilterSeoul,
         "filter_seoul"},
        {"Original_12", [] { return lookup("lookup_amatorka.png"); }, &AnalyticsHelper::setFilterMadrid,
         "filter_madrid"},
        {"Original_13", [] { return lookup("lookup_miss_etikate.png"); }, &AnalyticsHelper::setFilterTokyo,
         "filter_tokyo"},
        {"Original_14", softElegance, &AnalyticsHelper::setFilterParis, "filter_paris"},
        {"Original_15", [] { return gpu::ColorMatrixFilter::createSepia(1.0f); }, &AnalyticsHelper::setFilterHavana,
         "filter_havana"},
        {"Original_16", [] { return gpu::PosterizeFilter::create(10); }, &AnalyticsHelper::setFilterCanvas,
         "filter_canvas"},
        {"Original_17", vignette, &AnalyticsHelper::setFilterVignette, "filter_vignette"},
    };
    return table;
}

const Preset* presetForKey(const std::string& key)
{
    for (const Preset& preset : presets()) {
        if (key == preset.key)
            return &preset;
    }
    return nullptr;
}

// One Core Image filter of a preset and the inputs it sets beyond its defaults.
struct CIStep {
    const char* name;
    std::vector<std::pair<const char*, coreimage::FilterValue>> inputs;
};

std::vector<CIStep> sepia()
{
    return {{"CISepiaTone", {{"inputIntensity", 0.8}}}};
}

std::vector<CIStep> ciPreset(const std::string& key)
{
    static const std::map<std::string, std::vector<CIStep>> table = {
        {"CIFilters_1", {{"CILinearToSRGBToneCurve", {}}}},
        {"CIFilters_2", {{"CIColorMonochrome", {{"inputColor", base::Color::rgb(0, 0, 1)}}}}},
        {"CIFilters_3", {{"CIColorPolynomial", {}}}},
        {"CIFilters_4", {{"CIColorPosterize", {}}}},
        {"CIFilters_5", {{"CIComicEffect", {}}}},
        {"CIFilters_6",
         {{"CIConvolution5X5",
           {{"inputWeights", coreimage::Vector{0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5}}}}}},
        {"CIFilters_7", {{"CIEdges", {}}}},
        {"CIFilters_8", {{"CIEdgeWork", {}}}},
        {"CIFilters_9", {{"CIHighlightShadowAdjust", {{"inputShadowAmount", 4.0}}}}},
        {"CIFilters_10", {{"CIPhotoEffectChrome", {}}}},
        {"CIFilters_11", {{"CIPhotoEffectFade", {}}}},
        {"CIFilters_12", {{"CIPhotoEffectInstant", {}}}},
        {"CIFilters_13", {{"CIPhotoEffectMono", {}}}},
        {"CIFilters_14", {{"CIPhotoEffectNoir", {}}}},
        {"CIFilters_15", {{"CIPhotoEffectProcess", {}}}},
        {"CIFilters_16", {{"CIPhotoEffectTonal", {}}}},
        {"CIFilters_17", {{"CIPhotoEffectTransfer", {}}}},
        {"CIFilters_18", sepia()},
        {"CIFilters_19", {{"CISepiaTone", {{"inputIntensity", 0.8}}}, {"CIHueAdjust", {{"inputAngle", 0.5}}}}},
    };
    const auto found = table.find(key);
    return found != table.end() ? found->second : sepia();
}

}  // namespace

std::shared_ptr<dispatch::Queue> ImageFilterManager::filterSerialQueue()
{
    static const std::shared_ptr<dispatch::Queue> queue = dispatch::Queue::createSerial("filterSerialQueue");
    return queue;
}

std::shared_ptr<graphics::Image> ImageFilterManager::filterImage(const std::shared_ptr<graphics::Image>& image,
                                                                 const std::shared_ptr<Filter>& filter)
{
    return filterImage(image, filter, 1.0f);
}

std::shared_ptr<graphics::Image> ImageFilterManager::filterImage(const std::shared_ptr<graphics::Image>& image,
                                                                 const std::shared_ptr<Filter>& filter,
                                                                 float intensity)
{
    if (!image)
        return nullptr;
    if (!filter)
        return image;
    if (!filter->gpuImage())
        return applyCIFilterForKeyName(filter->keyname(), image);
    if (filter->keyname().empty())
        return image;
    return applyGPUFilter(filter->keyname(), image, intensity);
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
    const Preset* preset = presetForKey(key);
    if (!preset) {
        GPUfilter_ = gpu::PassThroughFilter::create();
        return;
    }
    GPUfilter_ = preset->build();
    (AnalyticsHelper::sharedInstance().*(preset->setFlag))(true);
    services::Analytics::shared().logEvent(preset->event);
}

std::shared_ptr<graphics::Image> ImageFilterManager::applyCIFilterForKeyName(
    const std::string& key, const std::shared_ptr<graphics::Image>& image)
{
    if (!image || !image->bitmap())
        return nullptr;
    const auto input = coreimage::Image::withBitmap(image->bitmap());
    std::shared_ptr<const coreimage::Image> output = input;
    for (const CIStep& step : ciPreset(key)) {
        const auto filter = coreimage::Filter::named(step.name).valueOr(nullptr);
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
