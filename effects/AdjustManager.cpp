#include "effects/AdjustManager.h"

#include <mutex>

#include "base/Log.h"
#include "coreimage/Context.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"
#include "effects/Adjustment.h"
#include "effects/CIFilterKind.h"

namespace {

struct Values {
    float brightness = 0;
    float saturation = 1.0f;
    float contrast = 1.0f;
    float sharpness = 0.4f;
    float exposure = 1.0f;
    float hue = 0;
    float temperature = 1.0f;
    float tone = 1.0f;
    float vibrance = 0;
};

// The tray writes on the main thread while effect passes read on their
// queues; one lock keeps each read whole and each snapshot consistent.
std::mutex valuesMutex;
Values values;

float read(float Values::*field)
{
    std::lock_guard lock(valuesMutex);
    return values.*field;
}

void write(float Values::*field, float value)
{
    std::lock_guard lock(valuesMutex);
    values.*field = value;
}

const coreimage::Context& sharedContext()
{
    static const std::shared_ptr<coreimage::Context> context = coreimage::Context::create();
    return *context;
}

float gainForExposure(float exposure)
{
    return exposure > 1.0f ? exposure * exposure : exposure;
}

using Inputs = std::vector<std::pair<const char*, coreimage::FilterValue>>;

// None when the input is none or the filter cannot be made.
std::shared_ptr<const coreimage::Image> applied(CIFilterKind kind, std::shared_ptr<const coreimage::Image> input,
                                                const Inputs& inputs)
{
    const auto filter = input ? makeCIFilter(kind) : nullptr;
    if (!filter)
        return nullptr;
    filter->setDefaults();
    filter->setValue("inputImage", std::move(input));
    for (const auto& [key, value] : inputs)
        filter->setValue(key, value);
    return filter->outputImage().valueOr(nullptr);
}

}  // namespace

float AdjustManager::brightness() { return read(&Values::brightness); }
void AdjustManager::setBrightness(float value) { write(&Values::brightness, value); }
float AdjustManager::saturation() { return read(&Values::saturation); }
void AdjustManager::setSaturation(float value) { write(&Values::saturation, value); }
float AdjustManager::contrast() { return read(&Values::contrast); }
void AdjustManager::setConstrast(float value) { write(&Values::contrast, value); }
float AdjustManager::sharpness() { return read(&Values::sharpness); }
void AdjustManager::setSharpness(float value) { write(&Values::sharpness, value); }
float AdjustManager::exposure() { return read(&Values::exposure); }
void AdjustManager::setExposure(float value) { write(&Values::exposure, value); }
float AdjustManager::hue() { return read(&Values::hue); }
void AdjustManager::setHue(float value) { write(&Values::hue, value); }
float AdjustManager::temperature() { return read(&Values::temperature); }
void AdjustManager::setTemperature(float value) { write(&Values::temperature, value); }
float AdjustManager::tone() { return read(&Values::tone); }
void AdjustManager::setTone(float value) { write(&Values::tone, value); }
float AdjustManager::vibrance() { return read(&Values::vibrance); }
void AdjustManager::setVibrance(float value) { write(&Values::vibrance, value); }

void AdjustManager::resetValues()
{
    std::lock_guard lock(valuesMutex);
    values = Values{};
}

std::shared_ptr<Adjustment> AdjustManager::getCurrentAdjustment()
{
    Values now;
    {
        std::lock_guard lock(valuesMutex);
        now = values;
    }
    auto adjustment = std::make_shared<Adjustment>();
    adjustment->setBrightness(now.brightness);
    adjustment->setSaturation(now.saturation);
    adjustment->setContrast(now.contrast);
    adjustment->setSharpness(now.sharpness);
    adjustment->setExposure(now.exposure);
    return adjustment;
}

std::shared_ptr<graphics::Image> AdjustManager::adjustImage(const std::shared_ptr<graphics::Image>& image)
{
    return adjustImage(image, getCurrentAdjustment());
}

std::shared_ptr<graphics::Image> AdjustManager::adjustImage(const std::shared_ptr<graphics::Image>& image,
                                                            const std::shared_ptr<Adjustment>& adjustment)
{
    if (!image)
        return nullptr;
    if (!adjustment)
        return image;
    const coreimage::Context& context = sharedContext();
    if (!image->bitmap())
        return nullptr;

    const float gain = gainForExposure(adjustment->exposure());
    auto output = coreimage::Image::withBitmap(image->bitmap());
    output = applied(CIFilterKind::ColorControls, output,
                     {{"inputSaturation", double(adjustment->saturation())},
                      {"inputContrast", double(adjustment->contrast())}});
    output = applied(CIFilterKind::SharpenLuminance, output, {{"inputSharpness", double(adjustment->sharpness())}});
    output = applied(CIFilterKind::ColorMatrix, output,
                     {{"inputRVector", coreimage::Vector{gain, 0, 0, 0}},
                      {"inputGVector", coreimage::Vector{0, gain, 0, 0}},
                      {"inputBVector", coreimage::Vector{0, 0, gain, 0}}});
    if (!output)
        return nullptr;
    return context.createImage(*output, output->extent(), image->scale(), image->orientation()).valueOr(nullptr);
}
