#pragma once

#include <string>

#include "base/Color.h"
#include "effects/FilterDescription.h"

// A preset filter; the preset filters dispatch on its key.
class Filter {
public:
    Filter(std::string name, std::string keyname, bool gpuImage, base::Color color, bool isPaid);

    const std::string& name() const { return name_; }
    const std::string& keyname() const { return keyname_; }
    // The colour-lookup file of the earlier canvas's preload; the catalogue never sets it.
    const std::string& filterPath() const { return filterPath_; }
    bool gpuImage() const { return gpuImage_; }
    const base::Color& color() const { return color_; }
    bool isPaid() const { return isPaid_; }
    // What the image filters need of it.
    FilterDescription description() const { return {keyname_, gpuImage_, filterPath_}; }

private:
    std::string name_;
    std::string keyname_;
    std::string filterPath_;
    bool gpuImage_ = false;
    base::Color color_;
    bool isPaid_ = false;
};
