/*
 * Checks each colour filter against a closed-form formula. Every ColorCase names a filter, its
 * inputs, one solid input colour and the straight colour the formula predicts. The parameterised
 * test runs the filter over a 9 by 7 solid bitmap and compares every rendered channel with that
 * prediction. The small helpers above the table compute the expected values from the input bytes,
 * so each row shows its own arithmetic, and cubeData builds colour-cube tables. Separate tests
 * check that the photo-effect looks give grey or warm results, that cube data of the wrong length
 * or a fractional dimension is refused, and that alpha coverage survives colour changes.
 */
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "coreimage/CoreImageTestSupport.h"

using namespace coreimagetest;
using coreimage::FilterValue;
using coreimage::Image;
using coreimage::Vector;

namespace {

// One row of the formula table; expected may stray outside 0...1, because the test clamps it
// before turning it into bytes.
struct ColorCase {
    const char* label;
    const char* filter;
    Inputs inputs;
    Rgba input;
    std::array<double, 4> expected;  // 0...1, straight
    // Allowed error in byte units; the test adds 0.5 to it, so a tolerance of 0 still allows an
    // exact formula to round to the nearest byte.
    double toleranceInBytes;
};

double unit(int byte)
{
    // Maps a byte in 0...255 to 0...1; for example unit(200) is about 0.784.
    return byte / 255.0;
}

double luma709(const Rgba& c)
{
    // Rec. 709 luma of the three colour bytes, ignoring alpha; for kOrange it is 0.2126·0.784 +
    // 0.7152·0.392 + 0.0722·0.196 ≈ 0.461, about 118 as a byte.
    return 0.2126 * unit(c[0]) + 0.7152 * unit(c[1]) + 0.0722 * unit(c[2]);
}

double contrasted(int byte, double k)
{
    // Scales the distance from mid-grey by k: contrasted(204, 1.5) is (0.8 − 0.5)·1.5 + 0.5 =
    // 0.95, and contrasted(51, 1.5) is 0.05.
    return (unit(byte) - 0.5) * k + 0.5;
}

double srgb(double linear)
{
    // The sRGB encoding curve, linear below 0.0031308 and a 1/2.4 power above; srgb(unit(128)) ≈
    // 0.737, and unit(2) ≈ 0.0078 is already above the threshold, so both test values take the
    // power branch.
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

double overlay(double base, double color)
{
    // Overlay blend: a base below 0.5 multiplies the colour twice, otherwise it screens;
    // overlay(0.502, 0.6) = 1 − 2·0.498·0.4 ≈ 0.602, and overlay(0.251, 1) = 0.502.
    return base < 0.5 ? 2 * base * color : 1 - 2 * (1 - base) * (1 - color);
}

// Sepia reference: y is a weighted grey, the tone channels are 1.2y, y and 0.8y capped at 1, and
// intensity blends linearly from the input towards that tone. For pure red y = 0.299, so intensity
// 1 gives (0.359, 0.299, 0.239), and 0.8 gives red 1 + (0.359 − 1)·0.8 ≈ 0.487.
std::array<double, 4> sepia(const Rgba& c, double intensity)
{
    const double y = 0.299 * unit(c[0]) + 0.587 * unit(c[1]) + 0.114 * unit(c[2]);
    const double tone[3] = {std::min(1.2 * y, 1.0), std::min(y, 1.0), std::min(0.8 * y, 1.0)};
    // Alpha stays 1; the loop fills only the three colour channels.
    std::array<double, 4> out{0, 0, 0, 1};
    for (int i = 0; i < 3; ++i)
        out[std::size_t(i)] = unit(c[std::size_t(i)]) + (tone[i] - unit(c[std::size_t(i)])) * intensity;
    return out;
}

// Builds a table of dimension³ RGBA floats with red varying fastest, then green, then blue, each
// entry holding its own grid coordinates or those with red and blue swapped. Dimension 4 gives 64
// entries × 4 floats × 4 bytes = 1024 bytes, the length the wrong-length test quotes.
FilterValue cubeData(int dimension, bool swapRedAndBlue)
{
    std::vector<float> table;
    for (int b = 0; b < dimension; ++b)
        for (int g = 0; g < dimension; ++g)
            for (int r = 0; r < dimension; ++r) {
                // Dividing by dimension − 1 maps index 0 to 0 and the last index to exactly 1;
                // with dimension 3 the steps are 0, 0.5 and 1.
                const float red = float(r) / float(dimension - 1), blue = float(b) / float(dimension - 1);
                table.insert(table.end(), {swapRedAndBlue ? blue : red, float(g) / float(dimension - 1),
                                           swapRedAndBlue ? red : blue, 1.0f});
            }
    // The floats are copied byte for byte, so the Data holds them in the host's float layout.
    FilterValue::Data bytes(table.size() * sizeof(float));
    std::memcpy(bytes.data(), table.data(), bytes.size());
    return bytes;
}

// kOrange has three unequal channels, so a swapped or dropped channel shows in the result.
const Rgba kOrange{200, 100, 50, 255};
const Rgba kMidGrey{128, 128, 128, 255};

// Expected values are written as the formula applied to the input so they can be checked by hand.
// The saturation 2 row, for (140, 120, 100) with luma ≈ 0.482, expects red 2·0.549 − 0.482 ≈
// 0.616. The posterize rows expect multiples of 1/(levels − 1), such as 0.6 = 3/5 at the default 6
// levels. Rows with tolerance 0 must round exactly, and the others allow one byte.
std::vector<ColorCase> colorCases()
{
    // Shared by the saturation 0 and tonal rows. The shadow row expects 0.2·2^((1 − 0.2)²) =
    // 0.2·2^0.64 ≈ 0.312 for grey 51, and the highlight row expects 0.902·2^(−0.814) ≈ 0.513 for
    // grey 230.
    const double orangeLuma = luma709(kOrange);
    return {
        {"controls at defaults keep the colour", "CIColorControls", {}, kOrange, {unit(200), unit(100), unit(50), 1}, 0},
        {"saturation 0 gives the Rec. 709 luma", "CIColorControls", {{"inputSaturation", 0.0}}, kOrange,
         {orangeLuma, orangeLuma, orangeLuma, 1}, 1},
        {"saturation 2 doubles the distance from the luma", "CIColorControls", {{"inputSaturation", 2.0}},
         Rgba{140, 120, 100, 255},
         {2 * unit(140) - luma709({140, 120, 100, 255}), 2 * unit(120) - luma709({140, 120, 100, 255}),
          2 * unit(100) - luma709({140, 120, 100, 255}), 1},
         1},
        {"contrast 1.5 scales about 0.5", "CIColorControls", {{"inputContrast", 1.5}}, Rgba{204, 102, 51, 255},
         {contrasted(204, 1.5), contrasted(102, 1.5), contrasted(51, 1.5), 1}, 1},
        {"brightness adds", "CIColorControls", {{"inputBrightness", 0.1}}, Rgba{100, 100, 100, 255},
         {unit(100) + 0.1, unit(100) + 0.1, unit(100) + 0.1, 1}, 1},
        {"colour matrix rows and bias", "CIColorMatrix",
         {{"inputRVector", Vector{0.5, 0.5, 0, 0}}, {"inputBVector", Vector{0, 0, 0, 0}},
          {"inputBiasVector", Vector{0, 0, 0.25, 0}}},
         Rgba{102, 153, 204, 255}, {0.5 * unit(102) + 0.5 * unit(153), unit(153), 0.25, 1}, 1},
        {"colour matrix gain 1.44 (exposure 1.2)", "CIColorMatrix",
         {{"inputRVector", Vector{1.44, 0, 0, 0}}, {"inputGVector", Vector{0, 1.44, 0, 0}},
          {"inputBVector", Vector{0, 0, 1.44, 0}}},
         Rgba{100, 50, 150, 255}, {1.44 * unit(100), 1.44 * unit(50), 1.44 * unit(150), 1}, 1},
        {"posterize 6 levels", "CIColorPosterize", {}, Rgba{128, 26, 242, 255}, {0.6, 0.0, 1.0, 1}, 0},
        {"posterize 2 levels", "CIColorPosterize", {{"inputLevels", 2.0}}, Rgba{100, 200, 127, 255}, {0, 1, 0, 1}, 0},
        {"posterize 4 levels", "CIColorPosterize", {{"inputLevels", 4.0}}, Rgba{70, 130, 200, 255},
         {1.0 / 3, 2.0 / 3, 1, 1}, 1},
        {"sepia on pure red", "CISepiaTone", {}, Rgba{255, 0, 0, 255}, sepia({255, 0, 0, 255}, 1), 1},
        {"sepia on pure green", "CISepiaTone", {}, Rgba{0, 255, 0, 255}, sepia({0, 255, 0, 255}, 1), 1},
        {"sepia on pure blue", "CISepiaTone", {}, Rgba{0, 0, 255, 255}, sepia({0, 0, 255, 255}, 1), 1},
        {"sepia 0.8 on pure red", "CISepiaTone", {{"inputIntensity", 0.8}}, Rgba{255, 0, 0, 255},
         sepia({255, 0, 0, 255}, 0.8), 1},
        {"hue 0 keeps the colour", "CIHueAdjust", {}, kOrange, {unit(200), unit(100), unit(50), 1}, 0},
        {"hue 2 pi keeps the colour", "CIHueAdjust", {{"inputAngle", 2 * std::numbers::pi}}, kOrange,
         {unit(200), unit(100), unit(50), 1}, 1},
        {"hue a third of a turn takes red to green", "CIHueAdjust", {{"inputAngle", 2 * std::numbers::pi / 3}},
         Rgba{255, 0, 0, 255}, {0, 1, 0, 1}, 1},
        {"monochrome intensity 0 keeps the colour", "CIColorMonochrome", {{"inputIntensity", 0.0}}, kOrange,
         {unit(200), unit(100), unit(50), 1}, 0},
        {"monochrome overlays the luma on the colour", "CIColorMonochrome",
         {{"inputColor", base::Color::rgb(0, 0, 1)}}, Rgba{64, 64, 64, 255},
         {overlay(unit(64), 0), overlay(unit(64), 0), overlay(unit(64), 1), 1}, 1},
        {"monochrome of mid-grey is the default colour", "CIColorMonochrome", {}, kMidGrey,
         {overlay(unit(128), 0.6), overlay(unit(128), 0.45), overlay(unit(128), 0.3), 1}, 1},
        {"monochrome keeps white", "CIColorMonochrome", {}, Rgba{255, 255, 255, 255}, {1, 1, 1, 1}, 0},
        {"polynomial at defaults keeps the colour", "CIColorPolynomial", {}, kOrange,
         {unit(200), unit(100), unit(50), 1}, 0},
        {"polynomial coefficients", "CIColorPolynomial",
         {{"inputRedCoefficients", Vector{0.1, 0.5, 0.25, 0}}, {"inputBlueCoefficients", Vector{0, 0, 0, 1}}},
         Rgba{102, 100, 128, 255},
         {0.1 + 0.5 * unit(102) + 0.25 * unit(102) * unit(102), unit(100), std::pow(unit(128), 3), 1}, 1},
        {"linear to sRGB curve", "CILinearToSRGBToneCurve", {}, Rgba{128, 2, 255, 255},
         {srgb(unit(128)), srgb(unit(2)), 1, 1}, 1},
        {"identity colour cube keeps the colour", "CIColorCube",
         {{"inputCubeDimension", 4.0}, {"inputCubeData", cubeData(4, false)}}, kOrange,
         {unit(200), unit(100), unit(50), 1}, 1},
        {"colour cube swaps red and blue", "CIColorCube",
         {{"inputCubeDimension", 3.0}, {"inputCubeData", cubeData(3, true)}}, kOrange,
         {unit(50), unit(100), unit(200), 1}, 1},
        {"colour cube at defaults is the identity", "CIColorCube", {}, kOrange, {unit(200), unit(100), unit(50), 1},
         1},
        {"highlight and shadow at defaults keep the colour", "CIHighlightShadowAdjust", {}, kOrange,
         {unit(200), unit(100), unit(50), 1}, 0},
        {"shadow amount 1 lifts a dark grey by (1 - luma)^2 stops", "CIHighlightShadowAdjust",
         {{"inputShadowAmount", 1.0}}, Rgba{51, 51, 51, 255},
         {unit(51) * std::exp2(std::pow(1 - unit(51), 2)), unit(51) * std::exp2(std::pow(1 - unit(51), 2)),
          unit(51) * std::exp2(std::pow(1 - unit(51), 2)), 1},
         1},
        {"highlight amount 0 lowers a light grey by luma^2 stops", "CIHighlightShadowAdjust",
         {{"inputHighlightAmount", 0.0}}, Rgba{230, 230, 230, 255},
         {unit(230) * std::exp2(-unit(230) * unit(230)), unit(230) * std::exp2(-unit(230) * unit(230)),
          unit(230) * std::exp2(-unit(230) * unit(230)), 1},
         1},
        {"tonal is the luma", "CIPhotoEffectTonal", {}, kOrange, {orangeLuma, orangeLuma, orangeLuma, 1}, 1},
        {"sharpening a flat colour keeps it", "CISharpenLuminance", {{"inputSharpness", 2.0}}, kOrange,
         {unit(200), unit(100), unit(50), 1}, 0},
        {"identity convolution", "CIConvolution5X5", {}, kOrange, {unit(200), unit(100), unit(50), 1}, 0},
        {"edges of a flat colour are black", "CIEdges", {}, kOrange, {0, 0, 0, 1}, 0},
        {"edge work of flat white is white", "CIEdgeWork", {}, Rgba{255, 255, 255, 255}, {1, 1, 1, 1}, 0},
        {"edge work of flat black is black", "CIEdgeWork", {}, Rgba{0, 0, 0, 255}, {0, 0, 0, 1}, 0},
        {"comic effect keeps flat white", "CIComicEffect", {}, Rgba{255, 255, 255, 255}, {1, 1, 1, 1}, 0},
        {"comic effect keeps flat black", "CIComicEffect", {}, Rgba{0, 0, 0, 255}, {0, 0, 0, 1}, 0},
    };
}

// GoogleTest uses this overload to show a failing case as its filter and label instead of raw
// bytes.
void PrintTo(const ColorCase& c, std::ostream* os)
{
    *os << c.filter << ": " << c.label;
}

// The fixture only carries the parameter type, and each instance receives one ColorCase.
class ColorFilter : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorFilter, MatchesItsFormulaOnEveryPixel)
{
    const ColorCase& c = GetParam();
    // A solid input makes every output pixel predictable, and the size assertions below show that
    // the filter kept the input's 9 by 7 extent.
    const auto output = filtered(c.filter, Image::withBitmap(solidBitmap(9, 7, c.input)), c.inputs);
    ASSERT_NE(output, nullptr);
    const auto bitmap = renderExtent(*output);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->width(), 9);
    ASSERT_EQ(bitmap->height(), 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
            const Rgba pixel = pixelAt(*bitmap, x, y);
            for (std::size_t channel = 0; channel < 4; ++channel) {
                // The expected value is clamped to 0...1 before scaling, because rendered bytes
                // cannot leave 0...255; with alpha 255, straight and premultiplied bytes agree.
                const double expected = std::clamp(c.expected[channel], 0.0, 1.0) * 255;
                // ASSERT stops at the first wrong channel, so one broken filter yields one message
                // with its position.
                ASSERT_NEAR(pixel[channel], expected, c.toleranceInBytes + 0.5)
                    << "channel " << channel << " at " << x << "," << y;
            }
        }
    }
}

// Instances are named by index; PrintTo supplies the readable label in failure output.
INSTANTIATE_TEST_SUITE_P(Formulas, ColorFilter, testing::ValuesIn(colorCases()),
                         [](const testing::TestParamInfo<ColorCase>& info) { return std::to_string(info.index); });

TEST(ColorFilterPhotoEffects, BlackAndWhiteLooksAreGreyAndColourLooksChangeTheColour)
{
    // The source is flat, so reading pixel (1,1) is enough for each look.
    const auto source = Image::withBitmap(solidBitmap(4, 4, kOrange));
    // Grey looks must give equal red, green and blue bytes.
    for (const char* name : {"CIPhotoEffectMono", "CIPhotoEffectNoir", "CIPhotoEffectTonal"}) {
        const Rgba pixel = pixelAt(*renderExtent(*filtered(name, source)), 1, 1);
        EXPECT_EQ(pixel[0], pixel[1]) << name;
        EXPECT_EQ(pixel[1], pixel[2]) << name;
    }
    // Colour looks must alter kOrange yet keep red above blue.
    for (const char* name : {"CIPhotoEffectChrome", "CIPhotoEffectFade", "CIPhotoEffectInstant",
                             "CIPhotoEffectProcess", "CIPhotoEffectTransfer"}) {
        const Rgba pixel = pixelAt(*renderExtent(*filtered(name, source)), 1, 1);
        EXPECT_NE(pixel, kOrange) << name;
        EXPECT_GT(pixel[0], pixel[2]) << name << " keeps orange warmer in red than in blue";
    }
}

TEST(ColorFilterCube, DataOfTheWrongLengthIsRefused)
{
    // Starts from a valid 1024-byte table for dimension 4 and drops its last 4 bytes, one float.
    const FilterValue data = cubeData(4, false);
    auto shortData = *data.data();
    shortData.resize(shortData.size() - 4);
    // setValue accepts the short data; the length mismatch is reported only when outputImage is
    // asked for.
    auto filter = coreimage::Filter::named("CIColorCube").value();
    ASSERT_TRUE(filter->setValue("inputImage", Image::withBitmap(solidBitmap(2, 2, kOrange))));
    ASSERT_TRUE(filter->setValue("inputCubeDimension", 4.0));
    ASSERT_TRUE(filter->setValue("inputCubeData", FilterValue(shortData)));
    const auto shortCube = filter->outputImage();
    ASSERT_FALSE(shortCube);
    EXPECT_EQ(shortCube.error().code, base::ErrorCode::Invalid);
    EXPECT_NE(shortCube.error().message.find("where dimension 4 needs 1024"), std::string::npos)
        << shortCube.error().message;

    // The filter is reused with a correct table for 4 but a dimension of 4.5, which is refused
    // with a different message.
    ASSERT_TRUE(filter->setValue("inputCubeDimension", 4.5));
    ASSERT_TRUE(filter->setValue("inputCubeData", cubeData(4, false)));
    const auto fractional = filter->outputImage();
    ASSERT_FALSE(fractional);
    EXPECT_NE(fractional.error().message.find("not a whole number"), std::string::npos) << fractional.error().message;
}

TEST(ColorFilterAlpha, ColourFiltersWorkOnStraightColourAndKeepCoverage)
{
    // Premultiplied (100, 50, 25) at alpha 128 is the straight colour (199, 100, 50).
    const auto source = Image::withBitmap(solidBitmap(3, 3, {100, 50, 25, 128}));
    // Default controls must return the premultiplied bytes unchanged, alpha included.
    const auto unchanged = renderExtent(*filtered("CIColorControls", source));
    EXPECT_EQ(pixelAt(*unchanged, 1, 1), (Rgba{100, 50, 25, 128}));
    const auto grey = renderExtent(*filtered("CIColorControls", source, {{"inputSaturation", 0.0}}));
    // Straight luma from premultiplied bytes over alpha: (21.26 + 35.76 + 1.81)/128 ≈ 0.460.
    // Multiplied by 128 it is premultiplied again, about 58.8, and alpha must stay 128.
    const double straightLuma = 0.2126 * 100 / 128 + 0.7152 * 50 / 128 + 0.0722 * 25 / 128;
    EXPECT_NEAR(pixelAt(*grey, 1, 1)[0], straightLuma * 128, 1.0);
    EXPECT_EQ(pixelAt(*grey, 1, 1)[3], 128);
}

}  // namespace
