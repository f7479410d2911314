#include "coreimage/FilterCatalogue.h"

#include <cmath>
#include <cstring>

#include "coreimage/ColorKernels.h"
#include "coreimage/Image.h"
#include "coreimage/NeighbourhoodImage.h"
#include "coreimage/SpatialKernels.h"

namespace coreimage {

namespace {

const std::string kInputImage = "inputImage";
constexpr int kLargestCubeDimension = 128;

using MakeOutput = std::function<base::Result<std::shared_ptr<const Image>>(const FilterInputs&)>;

FilterValue::Data floatBytes(const std::vector<float>& values)
{
    FilterValue::Data bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<float> identityCube(int dimension)
{
    std::vector<float> table;
    table.reserve(std::size_t(dimension * dimension * dimension * 4));
    const float step = 1.0f / float(dimension - 1);
    for (int b = 0; b < dimension; ++b)
        for (int g = 0; g < dimension; ++g)
            for (int r = 0; r < dimension; ++r)
                table.insert(table.end(), {r * step, g * step, b * step, 1.0f});
    return table;
}

Vector identityWeights5x5()
{
    std::vector<double> weights(25, 0.0);
    weights[12] = 1.0;
    return Vector(std::move(weights));
}

FilterDefinition colorFilter(std::string name, std::vector<InputDefinition> inputs,
                             std::function<PixelKernel(const FilterInputs&)> kernel)
{
    inputs.insert(inputs.begin(), {kInputImage, InputType::Image, {}});
    MakeOutput make = [kernel = std::move(kernel)](const FilterInputs& in) -> std::shared_ptr<const Image> {
        return std::make_shared<PixelKernelImage>(in.image(kInputImage), kernel(in));
    };
    return {std::move(name), std::move(inputs), std::move(make)};
}

FilterDefinition spatialFilter(std::string name, std::vector<InputDefinition> inputs,
                               std::function<Neighbourhood(const FilterInputs&)> neighbourhood)
{
    inputs.insert(inputs.begin(), {kInputImage, InputType::Image, {}});
    MakeOutput make = [neighbourhood = std::move(neighbourhood)](const FilterInputs& in) -> std::shared_ptr<const Image> {
        return std::make_shared<NeighbourhoodImage>(in.image(kInputImage), neighbourhood(in));
    };
    return {std::move(name), std::move(inputs), std::move(make)};
}

FilterDefinition imageFilter(std::string name, std::vector<InputDefinition> inputs, MakeOutput make)
{
    inputs.insert(inputs.begin(), {kInputImage, InputType::Image, {}});
    return {std::move(name), std::move(inputs), std::move(make)};
}

std::array<Vector, 4> vectors(const FilterInputs& in, const std::array<const char*, 4>& keys)
{
    return {in.vector(keys[0]), in.vector(keys[1]), in.vector(keys[2]), in.vector(keys[3])};
}

std::shared_ptr<const Image> sharpenedLuminance(const FilterInputs& in)
{
    const float sharpness = in.number("inputSharpness");
    const float radius = in.number("inputRadius");
    auto input = in.image(kInputImage);
    if (sharpness == 0 || !(radius > 0))
        return input;
    return std::make_shared<NeighbourhoodImage>(std::move(input), sharpenLuminance(sharpness, radius));
}

base::Result<std::shared_ptr<const Image>> colorCubed(const FilterInputs& in)
{
    const float dimension = in.number("inputCubeDimension");
    const FilterValue::Data* data = in.data("inputCubeData");
    if (dimension != std::floor(dimension) || dimension < 2 || dimension > kLargestCubeDimension)
        return base::Error::make(base::ErrorCode::Invalid,
                                 "CIColorCube: the cube dimension %@ is not a whole number from 2 to %d", dimension,
                                 kLargestCubeDimension);
    const int n = int(dimension);
    const std::size_t needed = std::size_t(n) * std::size_t(n) * std::size_t(n) * 4 * sizeof(float);
    const std::size_t given = data ? data->size() : 0;
    if (given != needed)
        return base::Error::make(base::ErrorCode::Invalid,
                                 "CIColorCube: the cube data holds %zu bytes where dimension %d needs %zu", given, n,
                                 needed);
    std::vector<float> table(needed / sizeof(float));
    std::memcpy(table.data(), data->data(), needed);
    return std::make_shared<PixelKernelImage>(in.image(kInputImage), colorCubeKernel(n, std::move(table)));
}

std::shared_ptr<const Image> highlightsAndShadowsAdjusted(const FilterInputs& in)
{
    const float shadow = in.number("inputShadowAmount");
    const float highlight = in.number("inputHighlightAmount");
    const float radius = in.number("inputRadius");
    auto input = in.image(kInputImage);
    if (radius > 0)
        return std::make_shared<NeighbourhoodImage>(std::move(input), highlightShadow(shadow, highlight, radius));
    return std::make_shared<PixelKernelImage>(std::move(input), highlightShadowKernel(shadow, highlight));
}

std::array<float, 25> weights5x5(const Vector& vector)
{
    std::array<float, 25> weights{};
    for (std::size_t i = 0; i < weights.size(); ++i)
        weights[i] = float(vector.at(i));
    return weights;
}

FilterDefinition photoEffect(const char* name, PhotoEffect effect)
{
    return colorFilter(name, {}, [effect](const FilterInputs&) { return photoEffectKernel(effect); });
}

std::vector<FilterDefinition> makeCatalogue()
{
    const Vector zero{0, 0, 0, 0};
    const Vector identityPolynomial{0, 1, 0, 0};
    std::vector<FilterDefinition> catalogue{
        colorFilter("CIColorControls",
                    {{"inputSaturation", InputType::Number, 1.0},
                     {"inputBrightness", InputType::Number, 0.0},
                     {"inputContrast", InputType::Number, 1.0}},
                    [](const FilterInputs& in) {
                        return colorControlsKernel(in.number("inputSaturation"), in.number("inputBrightness"),
                                                   in.number("inputContrast"));
                    }),
        imageFilter("CISharpenLuminance",
                    {{"inputSharpness", InputType::Number, 0.4}, {"inputRadius", InputType::Distance, 1.69}},
                    sharpenedLuminance),
        colorFilter("CIColorMatrix",
                    {{"inputRVector", InputType::Vector, Vector{1, 0, 0, 0}},
                     {"inputGVector", InputType::Vector, Vector{0, 1, 0, 0}},
                     {"inputBVector", InputType::Vector, Vector{0, 0, 1, 0}},
                     {"inputAVector", InputType::Vector, Vector{0, 0, 0, 1}},
                     {"inputBiasVector", InputType::Vector, zero}},
                    [](const FilterInputs& in) {
                        return colorMatrixKernel(
                            vectors(in, {"inputRVector", "inputGVector", "inputBVector", "inputAVector"}),
                            in.vector("inputBiasVector"));
                    }),
        imageFilter("CIColorCube",
                    {{"inputCubeDimension", InputType::Number, 2.0},
                     {"inputCubeData", InputType::Data, floatBytes(identityCube(2))}},
                    colorCubed),
        imageFilter("CIAffineTransform", {{"inputTransform", InputType::Transform, base::AffineTransform()}},
                    [](const FilterInputs& in) {
                        return in.image(kInputImage)->transformedBy(in.transform("inputTransform"));
                    }),
        imageFilter("CICrop", {{"inputRectangle", InputType::Rectangle, Vector::fromRect(infiniteRect())}},
                    [](const FilterInputs& in) {
                        return in.image(kInputImage)->croppedTo(in.vector("inputRectangle").rect());
                    }),
        colorFilter("CILinearToSRGBToneCurve", {}, [](const FilterInputs&) { return linearToSRGBKernel(); }),
        colorFilter("CIColorMonochrome",
                    {{"inputColor", InputType::Color, base::Color::rgb(0.6, 0.45, 0.3)},
                     {"inputIntensity", InputType::Number, 1.0}},
                    [](const FilterInputs& in) {
                        return monochromeKernel(in.color("inputColor"), in.number("inputIntensity"));
                    }),
        colorFilter("CIColorPolynomial",
                    {{"inputRedCoefficients", InputType::Vector, identityPolynomial},
                     {"inputGreenCoefficients", InputType::Vector, identityPolynomial},
                     {"inputBlueCoefficients", InputType::Vector, identityPolynomial},
                     {"inputAlphaCoefficients", InputType::Vector, identityPolynomial}},
                    [](const FilterInputs& in) {
                        return colorPolynomialKernel(vectors(in, {"inputRedCoefficients", "inputGreenCoefficients",
                                                                  "inputBlueCoefficients", "inputAlphaCoefficients"}));
                    }),
        colorFilter("CIColorPosterize", {{"inputLevels", InputType::Number, 6.0}},
                    [](const FilterInputs& in) { return posterizeKernel(in.number("inputLevels")); }),
        spatialFilter("CIComicEffect", {}, [](const FilterInputs&) { return comicEffect(); }),
        spatialFilter("CIConvolution5X5",
                      {{"inputWeights", InputType::Vector, identityWeights5x5()},
                       {"inputBias", InputType::Number, 0.0}},
                      [](const FilterInputs& in) {
                          return convolution5x5(weights5x5(in.vector("inputWeights")), in.number("inputBias"));
                      }),
        spatialFilter("CIEdges", {{"inputIntensity", InputType::Number, 1.0}},
                      [](const FilterInputs& in) { return edges(in.number("inputIntensity")); }),
        spatialFilter("CIEdgeWork", {{"inputRadius", InputType::Distance, 3.0}},
                      [](const FilterInputs& in) { return edgeWork(in.number("inputRadius")); }),
        imageFilter("CIHighlightShadowAdjust",
                    {{"inputRadius", InputType::Distance, 0.0},
                     {"inputShadowAmount", InputType::Number, 0.0},
                     {"inputHighlightAmount", InputType::Number, 1.0}},
                    highlightsAndShadowsAdjusted),
        photoEffect("CIPhotoEffectChrome", PhotoEffect::Chrome),
        photoEffect("CIPhotoEffectFade", PhotoEffect::Fade),
        photoEffect("CIPhotoEffectInstant", PhotoEffect::Instant),
        photoEffect("CIPhotoEffectMono", PhotoEffect::Mono),
        photoEffect("CIPhotoEffectNoir", PhotoEffect::Noir),
        photoEffect("CIPhotoEffectProcess", PhotoEffect::Process),
        photoEffect("CIPhotoEffectTonal", PhotoEffect::Tonal),
        photoEffect("CIPhotoEffectTransfer", PhotoEffect::Transfer),
        colorFilter("CISepiaTone", {{"inputIntensity", InputType::Number, 1.0}},
                    [](const FilterInputs& in) { return sepiaToneKernel(in.number("inputIntensity")); }),
        colorFilter("CIHueAdjust", {{"inputAngle", InputType::Angle, 0.0}},
                    [](const FilterInputs& in) { return hueAdjustKernel(in.number("inputAngle")); }),
    };
    return catalogue;
}

}  // namespace

const FilterValue* FilterInputs::find(const std::string& key) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::shared_ptr<const Image> FilterInputs::image(const std::string& key) const
{
    const FilterValue* value = find(key);
    const auto* image = value ? value->image() : nullptr;
    return image ? *image : nullptr;
}

float FilterInputs::number(const std::string& key) const
{
    const FilterValue* value = find(key);
    const double* number = value ? value->number() : nullptr;
    return number ? float(*number) : 0.0f;
}

Vector FilterInputs::vector(const std::string& key) const
{
    const FilterValue* value = find(key);
    const Vector* vector = value ? value->vector() : nullptr;
    return vector ? *vector : Vector();
}

base::Color FilterInputs::color(const std::string& key) const
{
    const FilterValue* value = find(key);
    const base::Color* color = value ? value->color() : nullptr;
    return color ? *color : base::Color();
}

base::AffineTransform FilterInputs::transform(const std::string& key) const
{
    const FilterValue* value = find(key);
    const base::AffineTransform* transform = value ? value->transform() : nullptr;
    return transform ? *transform : base::AffineTransform();
}

const FilterValue::Data* FilterInputs::data(const std::string& key) const
{
    const FilterValue* value = find(key);
    return value ? value->data() : nullptr;
}

const InputDefinition* FilterDefinition::input(const std::string& key) const
{
    for (const auto& definition : inputs) {
        if (definition.key == key)
            return &definition;
    }
    return nullptr;
}

const std::vector<FilterDefinition>& filterCatalogue()
{
    static const std::vector<FilterDefinition> catalogue = makeCatalogue();
    return catalogue;
}

const FilterDefinition* findFilterDefinition(const std::string& name)
{
    for (const auto& definition : filterCatalogue()) {
        if (definition.name == name)
            return &definition;
    }
    return nullptr;
}

}  // namespace coreimage
