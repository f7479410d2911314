#include "gpu/ColorMatrixFilter.h"

#include "gpu/CpuKernels.h"
#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

constexpr std::string_view body = R"(
uniform mat4 colorMatrix;
uniform float intensity;
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    fragColor = mix(color, colorMatrix * color, intensity);
}
)";

}  // namespace

std::shared_ptr<ColorMatrixFilter> ColorMatrixFilter::create(const Mat4& colorMatrix, float intensity)
{
    std::shared_ptr<ColorMatrixFilter> filter(new ColorMatrixFilter());
    filter->setColorMatrix(colorMatrix);
    filter->setIntensity(intensity);
    return filter;
}

std::shared_ptr<ColorMatrixFilter> ColorMatrixFilter::createSepia(float intensity)
{
    return create(sepiaMatrix, intensity);
}

ColorMatrixFilter::ColorMatrixFilter() : Filter(std::string(fragmentShaderPreamble).append(body), 1) {}

Recipe ColorMatrixFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    const Mat4 m = colorMatrix_;
    const float t = intensity_;
    const auto row = [](const float* w, float r, float g, float b, float a) {
        return w[0] * r + w[1] * g + w[2] * b + w[3] * a;
    };
    const bool keepsAlpha = m[12] == 0 && m[13] == 0 && m[14] == 0 && m[15] == 1;
    if (keepsAlpha) {
        return mappedColors(inputs.front(), [m, t, row](float& r, float& g, float& b, float a) {
            const float nr = row(&m[0], r, g, b, a), ng = row(&m[4], r, g, b, a), nb = row(&m[8], r, g, b, a);
            r += (nr - r) * t;
            g += (ng - g) * t;
            b += (nb - b) * t;
        });
    }
    return mappedColorsAndAlpha(inputs.front(), [m, t, row](float& r, float& g, float& b, float& a) {
        const float nr = row(&m[0], r, g, b, a), ng = row(&m[4], r, g, b, a), nb = row(&m[8], r, g, b, a),
                    na = row(&m[12], r, g, b, a);
        r += (nr - r) * t;
        g += (ng - g) * t;
        b += (nb - b) * t;
        a += (na - a) * t;
    });
}

void ColorMatrixFilter::setColorMatrix(const Mat4& colorMatrix)
{
    colorMatrix_ = colorMatrix;
    setUniform("colorMatrix", colorMatrix);
}

void ColorMatrixFilter::setIntensity(float intensity)
{
    intensity_ = intensity;
    setUniform("intensity", intensity);
}

}  // namespace gpu
