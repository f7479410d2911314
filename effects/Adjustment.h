#pragma once

// A snapshot of the colour adjustments, kept with each cell so that the
// export can apply them again. Only saturation, contrast, sharpness and
// exposure act on an image.
class Adjustment {
public:
    float brightness() const { return brightness_; }
    void setBrightness(float value) { brightness_ = value; }
    float saturation() const { return saturation_; }
    void setSaturation(float value) { saturation_ = value; }
    float contrast() const { return contrast_; }
    void setContrast(float value) { contrast_ = value; }
    float sharpness() const { return sharpness_; }
    void setSharpness(float value) { sharpness_ = value; }
    float exposure() const { return exposure_; }
    void setExposure(float value) { exposure_ = value; }

private:
    float brightness_ = 0;
    float saturation_ = 0;
    float contrast_ = 0;
    float sharpness_ = 0;
    float exposure_ = 0;
};
