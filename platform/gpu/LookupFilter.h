#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "gpu/Filter.h"
#include "graphics/Image.h"

namespace gpu {

// A colour lookup through a 512 x 512 lookup image of 8 x 8 squares of 64 x 64:
// blue picks the square (left to right, then top to bottom), red and green the
// place within it, the two squares nearest the blue value are mixed by its
// fraction, and alpha passes through. The result is mixed with the pixel by the
// intensity.
class LookupFilter : public Filter {
public:
    static constexpr int lookupImageSize = 512;

    // A missing lookup image, or one of another size, is logged under its name,
    // and the filter then passes the image through.
    static std::shared_ptr<LookupFilter> create(std::shared_ptr<const graphics::Image> lookupImage,
                                                const std::string& name, float intensity = 1.0f);

    // Grids are kept between runs, since presets are built anew for every run;
    // once no screen shows filters they can go. Filters keep their own meanwhile.
    static void forgetKeptGrids();
    static std::size_t keptGridCount();

    bool hasLookupImage() const { return hasLookupImage_; }
    float intensity() const { return intensity_; }
    void setIntensity(float intensity);

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    explicit LookupFilter(std::shared_ptr<const graphics::Image> lookupImage);

    std::shared_ptr<const graphics::Image> lookupImage_;
    // The lookup image as the CPU kernel reads it, made on its first run.
    struct Grid;
    struct KeptGrids;
    // One grid per lookup image, among the grids kept.
    static std::shared_ptr<const Grid> gridFor(const std::shared_ptr<const graphics::Image>& lookupImage);

    mutable std::shared_ptr<const Grid> grid_;
    bool hasLookupImage_;
    float intensity_ = 1.0f;
};

}  // namespace gpu
