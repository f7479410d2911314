#include "gpu/ToneCurveFilter.h"

#include <algorithm>

#include "base/Log.h"
#include "gpu/CpuKernels.h"
#include "gpu/PassThroughFilter.h"
#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

// Entry i sits at the centre of texel i.
constexpr std::string_view body = R"(
uniform sampler2D toneCurveTexture;
float curve(float value, int channel)
{
    return texture(toneCurveTexture, vec2((value * 255.0 + 0.5) / 256.0, 0.5))[channel];
}
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    fragColor = vec4(curve(color.r, 0), curve(color.g, 1), curve(color.b, 2), color.a);
}
)";

std::shared_ptr<const graphics::Image> tableImage(const ToneCurves& curves)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(256, 1);
    for (int i = 0; i < 256; ++i) {
        std::uint8_t* p = bitmap->pixel(i, 0);
        p[0] = curves.red()[std::size_t(i)];
        p[1] = curves.green()[std::size_t(i)];
        p[2] = curves.blue()[std::size_t(i)];
        p[3] = 255;
    }
    return graphics::Image::create(std::move(bitmap));
}

}  // namespace

std::shared_ptr<ToneCurveFilter> ToneCurveFilter::create(const ToneCurves& curves)
{
    return std::shared_ptr<ToneCurveFilter>(new ToneCurveFilter(&curves));
}

std::shared_ptr<ToneCurveFilter> ToneCurveFilter::createFromFile(const std::string& path)
{
    const auto curves = ToneCurves::fromFile(path);
    if (!curves)
        base::log("gpu: the curves file %s is refused (%@); its tone curve passes the image through", path,
                  curves.error());
    return std::shared_ptr<ToneCurveFilter>(new ToneCurveFilter(curves ? &*curves : nullptr));
}

ToneCurveFilter::ToneCurveFilter(const ToneCurves* curves)
    : Filter(curves ? std::string(fragmentShaderPreamble).append(body) : PassThroughFilter::shader(), 1),
      hasCurves_(curves != nullptr)
{
    if (!curves)
        return;
    setTexture("toneCurveTexture", tableImage(*curves));
    const ToneCurves::Table* channels[] = {&curves->red(), &curves->green(), &curves->blue()};
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < 256; ++i)
            tables_[c][i] = float((*channels[c])[i]) / 255.0f;
    }
}

// Between entries the table is interpolated, as the shader's linear sampling does.
Recipe ToneCurveFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    if (!hasCurves_)
        return inputs.front();
    return mappedChannels(inputs.front(), [tables = tables_](int channel, float value) {
        const auto& table = tables[std::size_t(channel)];
        const float position = coreimage::clamp01(value) * 255.0f;
        const int lower = std::min(int(position), 254);
        const float fraction = position - float(lower);
        return table[std::size_t(lower)] + (table[std::size_t(lower) + 1] - table[std::size_t(lower)]) * fraction;
    });
}

}  // namespace gpu
