#pragma once

#include <memory>

#include "graphics/Image.h"

class Adjustment;

// The editor's one set of colour adjustments for the whole process, and their
// application to an image. Values may be read and written from any thread.
// Hue, temperature, tone and vibrance are kept but act on no image.
class AdjustManager {
public:
    static float brightness();
    static void setBrightness(float value);
    static float saturation();
    static void setSaturation(float value);
    static float contrast();
    static void setConstrast(float value);
    static float sharpness();
    static void setSharpness(float value);
    static float exposure();
    static void setExposure(float value);
    static float hue();
    static void setHue(float value);
    static float temperature();
    static void setTemperature(float value);
    static float tone();
    static void setTone(float value);
    static float vibrance();
    static void setVibrance(float value);

    // Every value back to its default: saturation, contrast, exposure,
    // temperature and tone 1, sharpness 0.4, the others 0.
    static void resetValues();
    // Brightness, saturation, contrast, sharpness and exposure as they stood
    // together at one moment.
    static std::shared_ptr<Adjustment> getCurrentAdjustment();

    static std::shared_ptr<graphics::Image> adjustImage(const std::shared_ptr<graphics::Image>& image);
    // Saturation and contrast, then luminance sharpening, then a gain of
    // exposure (squared above 1) on each colour channel; the result keeps the
    // input's scale and orientation. No adjustment: the image itself.
    static std::shared_ptr<graphics::Image> adjustImage(const std::shared_ptr<graphics::Image>& image,
                                                        const std::shared_ptr<Adjustment>& adjustment);
};
