#include "gpu/LookupFilter.h"

#include "base/Log.h"
#include "gpu/PassThroughFilter.h"
#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

// Within a square, 0 and 1 fall on the centres of its first and last texels.
constexpr std::string_view body = R"(
uniform sampler2D lookupTexture;
uniform float intensity;
vec4 fromSquare(float square, vec2 redGreen)
{
    vec2 corner = vec2(mod(square, 8.0), floor(square / 8.0)) * 0.125;
    return texture(lookupTexture, corner + 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * redGreen);
}
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    float blue = color.b * 63.0;
    vec4 looked = mix(fromSquare(floor(blue), color.rg), fromSquare(ceil(blue), color.rg), fract(blue));
    fragColor = mix(color, vec4(looked.rgb, color.a), intensity);
}
)";

bool isLookupImage(const graphics::Image* image)
{
    return image && image->bitmap() && image->pixelWidth() == LookupFilter::lookupImageSize &&
           image->pixelHeight() == LookupFilter::lookupImageSize;
}

}  // namespace

std::shared_ptr<LookupFilter> LookupFilter::create(std::shared_ptr<const graphics::Image> lookupImage,
                                                   const std::string& name, float intensity)
{
    if (!isLookupImage(lookupImage.get())) {
        base::log("gpu: the lookup image %s is %s; its colour lookup passes the image through", name,
                  lookupImage ? "not 512 x 512" : "missing");
        lookupImage.reset();
    }
    std::shared_ptr<LookupFilter> filter(new LookupFilter(std::move(lookupImage)));
    filter->setIntensity(intensity);
    return filter;
}

LookupFilter::LookupFilter(std::shared_ptr<const graphics::Image> lookupImage)
    : Filter(lookupImage ? std::string(fragmentShaderPreamble).append(body) : PassThroughFilter::shader(), 1),
      hasLookupImage_(lookupImage != nullptr)
{
    if (lookupImage)
        setTexture("lookupTexture", std::move(lookupImage));
}

void LookupFilter::setIntensity(float intensity)
{
    intensity_ = intensity;
    setUniform("intensity", intensity);
}

}  // namespace gpu
