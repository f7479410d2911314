#include "gpu/ColorMatrixFilter.h"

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
