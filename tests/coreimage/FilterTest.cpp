/*
 * Checks the Filter registry and its input handling. Every name the program uses must resolve to a
 * filter that takes an inputImage, while unknown, empty or differently cased names fail with
 * NotFound and quote the name. A parameterised table compares defaults with the expected platform
 * values. The remaining tests show that setValue refuses unknown keys and wrong or NaN values,
 * converts property-list arrays and restores a default on an empty value. They also show that
 * outputImage needs an image and snapshots the inputs, and that setDefaults clears the image.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "coreimage/CoreImageTestSupport.h"

using namespace coreimagetest;
using coreimage::Filter;
using coreimage::FilterValue;
using coreimage::Image;
using coreimage::Vector;

namespace {

TEST(Filter, AnswersToEveryNameTheProgramUsesAndNoOther)
{
    for (const char* name :
         {"CIColorControls", "CISharpenLuminance", "CIColorMatrix", "CIColorCube", "CIAffineTransform", "CICrop",
          "CILinearToSRGBToneCurve", "CIColorMonochrome", "CIColorPolynomial", "CIColorPosterize", "CIComicEffect",
          "CIConvolution5X5", "CIEdges", "CIEdgeWork", "CIHighlightShadowAdjust", "CIPhotoEffectChrome",
          "CIPhotoEffectFade", "CIPhotoEffectInstant", "CIPhotoEffectMono", "CIPhotoEffectNoir",
          "CIPhotoEffectProcess", "CIPhotoEffectTonal", "CIPhotoEffectTransfer", "CISepiaTone", "CIHueAdjust"}) {
        const auto named = Filter::named(name);
        ASSERT_TRUE(named) << named.error().message;
        const auto& filter = *named;
        EXPECT_EQ(filter->name(), name);
        EXPECT_EQ(filter->inputType("inputImage"), coreimage::InputType::Image) << name;
    }
    // The lowercase name shows that lookup is case-sensitive; each message must contain the name
    // in double quotes, the empty name included.
    for (const char* unknown : {"CIGaussianBlurOfDoom", "", "cicolorcontrols"}) {
        const auto named = Filter::named(unknown);
        ASSERT_FALSE(named) << unknown;
        EXPECT_EQ(named.error().code, base::ErrorCode::NotFound);
        EXPECT_NE(named.error().message.find(std::string("\"") + unknown + "\""), std::string::npos)
            << named.error().message;
    }
}

// One expected default: the filter, the input key and the value, compared with FilterValue
// equality.
struct DefaultCase {
    const char* filter;
    const char* key;
    FilterValue expected;
};

void PrintTo(const DefaultCase& c, std::ostream* os)
{
    *os << c.filter << " " << c.key;
}

class FilterDefault : public testing::TestWithParam<DefaultCase> {};

TEST_P(FilterDefault, IsThePlatformsDefault)
{
    const DefaultCase& c = GetParam();
    // Each case looks up a fresh filter, so the value read is the untouched default.
    EXPECT_EQ(Filter::named(c.filter).value()->value(c.key), c.expected) << c.filter << " " << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Documented, FilterDefault,
    testing::Values(DefaultCase{"CIColorControls", "inputSaturation", 1.0},
                    DefaultCase{"CIColorControls", "inputBrightness", 0.0},
                    DefaultCase{"CIColorControls", "inputContrast", 1.0},
                    DefaultCase{"CISharpenLuminance", "inputSharpness", 0.4},
                    DefaultCase{"CISharpenLuminance", "inputRadius", 1.69},
                    DefaultCase{"CIColorMatrix", "inputAVector", Vector{0, 0, 0, 1}},
                    DefaultCase{"CIColorMatrix", "inputBiasVector", Vector{0, 0, 0, 0}},
                    DefaultCase{"CIColorCube", "inputCubeDimension", 2.0},
                    DefaultCase{"CIAffineTransform", "inputTransform", base::AffineTransform()},
                    DefaultCase{"CIColorMonochrome", "inputColor", base::Color::rgb(0.6, 0.45, 0.3)},
                    DefaultCase{"CIColorMonochrome", "inputIntensity", 1.0},
                    DefaultCase{"CIColorPolynomial", "inputAlphaCoefficients", Vector{0, 1, 0, 0}},
                    DefaultCase{"CIColorPosterize", "inputLevels", 6.0},
                    DefaultCase{"CIConvolution5X5", "inputBias", 0.0},
                    DefaultCase{"CIEdges", "inputIntensity", 1.0},
                    DefaultCase{"CIEdgeWork", "inputRadius", 3.0},
                    DefaultCase{"CIHighlightShadowAdjust", "inputRadius", 0.0},
                    DefaultCase{"CIHighlightShadowAdjust", "inputShadowAmount", 0.0},
                    DefaultCase{"CIHighlightShadowAdjust", "inputHighlightAmount", 1.0},
                    DefaultCase{"CISepiaTone", "inputIntensity", 1.0},
                    DefaultCase{"CIHueAdjust", "inputAngle", 0.0}));

TEST(Filter, RefusesUnknownKeysAndValuesOfTheWrongKind)
{
    // Captures the log so the test can check that the refused unknown key was logged.
    base::LogCapture log;
    auto filter = Filter::named("CIColorControls").value();
    // An unknown key, a vector where a number belongs, NaN and a number for the image are all
    // refused, and saturation keeps its default of 1.
    EXPECT_FALSE(filter->setValue("inputSharpness", 1.0));
    EXPECT_FALSE(filter->setValue("inputSaturation", Vector{1, 2}));
    EXPECT_FALSE(filter->setValue("inputSaturation", std::nan("")));
    EXPECT_FALSE(filter->setValue("inputImage", 1.0));
    EXPECT_EQ(filter->value("inputSaturation"), FilterValue(1.0));
    EXPECT_TRUE(log.contains("inputSharpness"));
}

TEST(Filter, TakesPropertyListValues)
{
    auto matrix = Filter::named("CIColorMatrix").value();
    // A base::Value array of numbers is accepted and read back as a Vector.
    EXPECT_TRUE(matrix->setValue("inputRVector", base::Value(base::Value::Array{0.5, 0, 0, 0})));
    EXPECT_EQ(matrix->value("inputRVector"), FilterValue(Vector{0.5, 0, 0, 0}));
    // An empty FilterValue is accepted and resets the key to its default of (1, 0, 0, 0) rather
    // than clearing it.
    EXPECT_TRUE(matrix->setValue("inputRVector", FilterValue()));
    EXPECT_EQ(matrix->value("inputRVector"), FilterValue(Vector{1, 0, 0, 0})) << "nothing restores the default";
}

TEST(Filter, HasNoOutputWithoutAnInputImage)
{
    const auto output = Filter::named("CISepiaTone").value()->outputImage();
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().code, base::ErrorCode::Invalid);
    // The message is compared exactly, with the filter name first.
    EXPECT_EQ(output.error().message, "CISepiaTone has no inputImage");
}

TEST(Filter, OutputIsASnapshotOfTheInputs)
{
    auto filter = Filter::named("CIColorControls").value();
    filter->setValue("inputImage", Image::withBitmap(solidBitmap(2, 2, {200, 100, 50, 255})));
    // before is taken while saturation is 1; setting saturation afterwards must leave it
    // unchanged, while after renders differently.
    const auto before = filter->outputImage().value();
    filter->setValue("inputSaturation", 0.0);
    const auto after = filter->outputImage().value();
    EXPECT_EQ(pixelAt(*renderExtent(*before), 0, 0), (Rgba{200, 100, 50, 255}));
    EXPECT_NE(pixelAt(*renderExtent(*after), 0, 0), (Rgba{200, 100, 50, 255}));
}

TEST(Filter, SetDefaultsRemovesTheImageAndRestoresNumbers)
{
    auto filter = Filter::named("CISepiaTone").value();
    filter->setValue("inputImage", Image::withBitmap(solidBitmap(1, 1, {1, 1, 1, 255})));
    filter->setValue("inputIntensity", 0.3);
    // setDefaults turns the image into a null value and returns inputIntensity to 1.
    filter->setDefaults();
    EXPECT_TRUE(filter->value("inputImage").isNull());
    EXPECT_EQ(filter->value("inputIntensity"), FilterValue(1.0));
}

}  // namespace
