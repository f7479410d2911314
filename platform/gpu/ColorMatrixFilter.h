#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// Each pixel's (r, g, b, a) times a 4 x 4 matrix given row by row, mixed with the
// pixel by the intensity (0 the image unchanged, 1 the matrix alone).
class ColorMatrixFilter : public Filter {
public:
    static constexpr Mat4 identityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static constexpr Mat4 sepiaMatrix = {0.3588f, 0.7044f, 0.1368f, 0, 0.2990f, 0.5870f, 0.1140f, 0,
                                         0.2392f, 0.4696f, 0.0912f, 0, 0,       0,       0,       1};

    static std::shared_ptr<ColorMatrixFilter> create(const Mat4& colorMatrix = identityMatrix,
                                                     float intensity = 1.0f);
    static std::shared_ptr<ColorMatrixFilter> createSepia(float intensity = 1.0f);

    const Mat4& colorMatrix() const { return colorMatrix_; }
    void setColorMatrix(const Mat4& colorMatrix);
    float intensity() const { return intensity_; }
    void setIntensity(float intensity);

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    ColorMatrixFilter();

    Mat4 colorMatrix_ = identityMatrix;
    float intensity_ = 1.0f;
};

}  // namespace gpu
