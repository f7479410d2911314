/*
 * Tests the stored form of a filter chain: StoredEdits::serialize writes a chain as JSON text
 * against the extent of the image it was made for, StoredEdits::parse reads it back against a
 * target extent and scales geometric inputs to it, and StoredEdits::apply runs a chain over an
 * image. A round trip must keep every input and render identically, malformed or oversized text
 * must be refused with a specific error code, and unusable extents are refused on both sides.
 * Chains are built with made, which checks that each input is accepted, and test documents with
 * edits and manyFilters.
 */
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "coreimage/CoreImageTestSupport.h"
#include "coreimage/StoredEdits.h"
#include "synthetic/SyntheticPhoto.h"

using namespace coreimagetest;
using coreimage::Filter;
using coreimage::FilterValue;
using coreimage::Image;
using coreimage::StoredEdits;
using coreimage::Vector;

namespace {

// Builds a named filter and sets each input; EXPECT_TRUE on setValue makes a misspelled key or a
// wrongly typed value fail the test instead of silently keeping the default.
std::shared_ptr<Filter> made(const char* name, const Inputs& inputs)
{
    auto filter = Filter::named(name).value();
    for (const auto& [key, value] : inputs)
        EXPECT_TRUE(filter->setValue(key, value)) << name << " " << key;
    return filter;
}

// Six filters that between them use number, vector, transform, colour and data inputs, including
// geometric ones that parse has to rescale.
StoredEdits::FilterChain sampleChain()
{
    // The cube data holds 2 * 2 * 2 entries of four floats, 128 bytes, the exact size of the
    // 32-float array copied into it.
    FilterValue::Data cube(2 * 2 * 2 * 4 * sizeof(float));
    const float identity[32] = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1,
                                0, 0, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
    std::memcpy(cube.data(), identity, cube.size());
    return {made("CIColorControls", {{"inputSaturation", 1.3}, {"inputContrast", 0.9}}),
            made("CISharpenLuminance", {{"inputRadius", 2.0}}),
            made("CICrop", {{"inputRectangle", Vector{100, 50, 200, 100}}}),
            made("CIAffineTransform",
                 {{"inputTransform", base::AffineTransform::makeRotation(0.1).translated(40, 30)}}),
            made("CIColorMonochrome", {{"inputColor", base::Color::rgb(0.1, 0.2, 0.3, 0.4)}}),
            made("CIColorCube", {{"inputCubeData", cube}})};
}

TEST(StoredEdits, RoundTripKeepsEveryInput)
{
    const base::Rect extent{0, 0, 400, 300};
    const auto chain = sampleChain();
    // Stored and read back against the same 400 x 300 extent, so nothing is rescaled and every
    // value must compare equal.
    const auto text = StoredEdits::serialize(chain, extent);
    ASSERT_TRUE(text);
    const auto parsed = StoredEdits::parse(*text, extent);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ((*parsed)[i]->name(), chain[i]->name());
        for (const std::string& key : chain[i]->inputKeys())
            EXPECT_EQ((*parsed)[i]->value(key), chain[i]->value(key)) << chain[i]->name() << " " << key;
    }

    // Equal inputs must also give equal results: both chains run on one photo and their renders
    // must match to the byte.
    const auto source = Image::withBitmap(synthetic::photoLike(400, 300));
    const auto original = StoredEdits::apply(chain, source).value();
    const auto reread = StoredEdits::apply(*parsed, source).value();
    EXPECT_EQ(largestDifference(*renderExtent(*original), *renderExtent(*reread)), 0);
}

TEST(StoredEdits, GeometryFollowsTheImageSize)
{
    const auto text = StoredEdits::serialize(sampleChain(), {0, 0, 400, 300});
    // Read against 200 x 150, half the stored 400 x 300, geometric inputs halve: the crop
    // rectangle (100, 50, 200, 100) becomes (50, 25, 100, 50) and the sharpen radius 2 becomes 1.
    const auto half = StoredEdits::parse(*text, {0, 0, 200, 150});
    ASSERT_TRUE(half);
    EXPECT_EQ((*half)[2]->value("inputRectangle"), FilterValue(Vector{50, 25, 100, 50}));
    EXPECT_DOUBLE_EQ(*(*half)[1]->value("inputRadius").number(), 1.0);
    // A transform keeps its rotation angle while its translation halves; applying it to the origin
    // gives the translation, so the origin must land at half where the stored transform puts it.
    const base::AffineTransform t = *(*half)[3]->value("inputTransform").transform();
    EXPECT_NEAR(t.rotationAngle(), 0.1, 1e-12);
    const base::Point moved = t.apply(base::Point{0, 0});
    const base::Point expected = base::AffineTransform::makeRotation(0.1).translated(40, 30).apply(base::Point{0, 0});
    EXPECT_NEAR(moved.x, expected.x / 2, 1e-9);
    EXPECT_NEAR(moved.y, expected.y / 2, 1e-9);
    EXPECT_EQ(*(*half)[0]->value("inputSaturation").number(), 1.3) << "numbers stay";
}

TEST(StoredEdits, ApplyingChainsImagesThrough)
{
    const auto source = Image::withBitmap(solidBitmap(400, 300, {1, 2, 3, 255}));
    // An empty chain returns the source image itself, the same pointer.
    EXPECT_EQ(StoredEdits::apply({}, source).value(), source);
    const auto cropped =
        StoredEdits::apply({made("CICrop", {{"inputRectangle", Vector{10, 10, 20, 30}}})}, source).value();
    EXPECT_EQ(cropped->extent(), (base::Rect{10, 10, 20, 30}));
    // apply reports failure instead of an image, and its error message must contain the failing
    // filter's name.
    const auto failed = StoredEdits::apply({made("CIColorCube", {{"inputCubeDimension", 3.0}})}, source);
    ASSERT_FALSE(failed) << "the default data is too short for dimension 3";
    EXPECT_NE(failed.error().message.find("CIColorCube"), std::string::npos) << failed.error().message;
}

TEST(StoredEdits, SerializeRefusesAnUnboundedExtent)
{
    // Geometry is stored relative to the source extent, so an infinite extent or one of zero width
    // gives no text.
    EXPECT_FALSE(StoredEdits::serialize(sampleChain(), coreimage::infiniteRect()));
    EXPECT_FALSE(StoredEdits::serialize(sampleChain(), {0, 0, 0, 10}));
}

// One refused document with its label and the error code parse must report, Corrupt unless a case
// says otherwise.
struct MalformedCase {
    const char* label;
    std::string data;
    base::ErrorCode code = base::ErrorCode::Corrupt;
};

std::string edits(const std::string& filters, const std::string& extent = "[0,0,10,10]")
{
    // Wraps a filter list and an extent, 10 x 10 by default, in an otherwise well-formed version 1
    // document, so each case breaks one thing at a time.
    return R"({"format":"kadrix-edits","version":1,"extent":)" + extent + R"(,"filters":)" + filters + "}";
}

std::string manyFilters(int count)
{
    std::string list = "[";
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"name":"CISepiaTone","inputs":{}})";
    return list + "]";
}

void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.label;
}

class MalformedEdits : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedEdits, AreRefused)
{
    const auto parsed = StoredEdits::parse(GetParam().data, {0, 0, 10, 10});
    ASSERT_FALSE(parsed) << GetParam().label;
    EXPECT_EQ(parsed.error().code, GetParam().code) << parsed.error().message;
}

// Broken syntax and wrong shapes or types give Corrupt; a different format, a later version or an
// unknown filter name give Unsupported; 65 filters, or 17 << 20 bytes (17 MiB) of trailing spaces,
// give TooLarge.
INSTANTIATE_TEST_SUITE_P(
    OutsideInput, MalformedEdits,
    testing::Values(
        MalformedCase{"empty", ""},
        MalformedCase{"not JSON", "<x:xmpmeta/>"},
        MalformedCase{"truncated", edits(R"([{"name":"CISepiaTone")")},
        MalformedCase{"an array", "[1,2,3]"},
        MalformedCase{"another format", R"({"format":"other","version":1,"extent":[0,0,1,1],"filters":[]})",
                      base::ErrorCode::Unsupported},
        MalformedCase{"a later version", R"({"format":"kadrix-edits","version":2,"extent":[0,0,1,1],"filters":[]})",
                      base::ErrorCode::Unsupported},
        MalformedCase{"no extent", R"({"format":"kadrix-edits","version":1,"filters":[]})"},
        MalformedCase{"an empty extent", edits("[]", "[0,0,0,10]")},
        MalformedCase{"a short extent", edits("[]", "[0,0,10]")},
        MalformedCase{"filters not a list", edits("{}")},
        MalformedCase{"an unknown filter", edits(R"([{"name":"CIFancyBlur","inputs":{}}])"),
                      base::ErrorCode::Unsupported},
        MalformedCase{"a filter without a name", edits(R"([{"inputs":{}}])")},
        MalformedCase{"a filter that is a number", edits("[7]")},
        MalformedCase{"an unknown input", edits(R"([{"name":"CISepiaTone","inputs":{"inputRadius":2}}])")},
        MalformedCase{"a text for a number", edits(R"([{"name":"CISepiaTone","inputs":{"inputIntensity":"0.8"}}])")},
        MalformedCase{"a stored image", edits(R"([{"name":"CISepiaTone","inputs":{"inputImage":"abc"}}])")},
        MalformedCase{"a vector of texts", edits(R"([{"name":"CICrop","inputs":{"inputRectangle":["a",1,2,3]}}])")},
        MalformedCase{"a colour of three", edits(R"([{"name":"CIColorMonochrome","inputs":{"inputColor":[1,0,0]}}])")},
        MalformedCase{"a transform of five",
                      edits(R"([{"name":"CIAffineTransform","inputs":{"inputTransform":[1,0,0,1,0]}}])")},
        MalformedCase{"bad base64", edits(R"([{"name":"CIColorCube","inputs":{"inputCubeData":"%%%"}}])")},
        MalformedCase{"inputs not an object", edits(R"([{"name":"CISepiaTone","inputs":[1]}])")},
        MalformedCase{"too many filters", edits(manyFilters(65)), base::ErrorCode::TooLarge},
        MalformedCase{"too large", edits("[]") + std::string(17 << 20, ' '), base::ErrorCode::TooLarge}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::to_string(info.index); });

TEST(StoredEdits, ParseRefusesAnUnusableTargetExtent)
{
    // The target extent comes from the caller rather than the text, so a zero width, here negative
    // zero, is reported as Invalid rather than Corrupt.
    const auto parsed = StoredEdits::parse(edits("[]"), {0, 0, -0.0, 5});
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().code, base::ErrorCode::Invalid);
    // 64 filters parse where 65 did not, which puts the filter-count limit at exactly 64.
    EXPECT_TRUE(StoredEdits::parse(edits(manyFilters(64)), {0, 0, 5, 5})) << "64 filters are allowed";
}

}  // namespace
