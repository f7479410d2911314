#include <cmath>
#include <fstream>
#include <numbers>

#include <gtest/gtest.h>

#include "common/ImageUtilities.h"
#include "content/Overlay.h"
#include "coreimage/Filter.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/ImageCodec.h"
#include "graphics/ScreenScale.h"
#include "support/TemporaryDirectory.h"

using graphics::Orientation;
using graphicstest::Rgba;
using graphicstest::makeBitmap;
using graphicstest::pixelAt;

namespace {

// Every pixel tells where it was: red and green the low bits of x and y, blue the high ones.
Rgba positionColour(int x, int y)
{
    return {x & 255, y & 255, (x >> 8) * 16 + (y >> 8), 255};
}

std::shared_ptr<graphics::Image> positionImage(int width, int height, double scale = 1.0,
                                               Orientation orientation = Orientation::Up)
{
    return graphics::Image::create(makeBitmap(width, height, positionColour), scale, orientation);
}

// Overlay blend of one channel over another, both 0 to 255.
double overlayBlend(double photo, double texture)
{
    const double b = photo / 255, s = texture / 255;
    return 255 * (b <= 0.5 ? 2 * s * b : 1 - 2 * (1 - s) * (1 - b));
}

std::shared_ptr<Overlay> overlayWithImage(const std::string& path)
{
    return std::make_shared<Overlay>(content::ItemImageNames{path, "", "", ""}, "Test", "Test_1",
                                     base::Color::white(), false);
}

void writeFile(const std::filesystem::path& path, const graphics::EncodedData& data)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

class ImageUtilitiesTest : public testing::Test {
protected:
    void SetUp() override { graphics::setScreenScale(2); }
};

}  // namespace

TEST_F(ImageUtilitiesTest, RotationAngleFollowsTheOrientationTable)
{
    constexpr float pi = std::numbers::pi_v<float>;
    const std::pair<Orientation, float> cases[] = {
        {Orientation::Up, 0},          {Orientation::Down, pi},          {Orientation::Left, -pi / 2},
        {Orientation::Right, pi / 2},  {Orientation::UpMirrored, 0},     {Orientation::DownMirrored, pi},
        {Orientation::LeftMirrored, -pi / 2}, {Orientation::RightMirrored, pi / 2},
    };
    for (const auto& [orientation, angle] : cases) {
        const auto image = positionImage(2, 2, 1, orientation);
        EXPECT_FLOAT_EQ(ImageUtilities::rotationAngleForImage(*image), angle) << int(orientation);
    }
}

struct SquareCase {
    int width, height;
    double scale;
    Orientation orientation;
    int edge, x, y;  // in the bitmap's pixels
};

void PrintTo(const SquareCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << "@" << c.scale << "-orientation" << int(c.orientation);
}

class MakeImageSquare : public ImageUtilitiesTest, public testing::WithParamInterface<SquareCase> {};

TEST_P(MakeImageSquare, CutsTheCentredSquareOfTheBitmapAndKeepsScaleAndOrientation)
{
    const SquareCase& c = GetParam();
    const auto image = positionImage(c.width, c.height, c.scale, c.orientation);
    const auto square = ImageUtilities::makeImageSquare(image);
    ASSERT_TRUE(square);
    ASSERT_EQ(square->pixelWidth(), c.edge);
    ASSERT_EQ(square->pixelHeight(), c.edge);
    EXPECT_EQ(square->scale(), c.scale);
    EXPECT_EQ(square->orientation(), c.orientation);
    EXPECT_EQ(square->size().width, square->size().height);
    for (const auto& [x, y] : {std::pair{0, 0}, {c.edge - 1, c.edge - 1}, {c.edge / 2, 3}})
        EXPECT_EQ(pixelAt(*square->bitmap(), x, y), positionColour(c.x + x, c.y + y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeImageSquare,
    testing::Values(SquareCase{300, 200, 1, Orientation::Up, 200, 50, 0},
                    SquareCase{200, 300, 1, Orientation::Up, 200, 0, 50},
                    // Turned: the stored bitmap is landscape although the image stands portrait.
                    SquareCase{300, 200, 1, Orientation::Right, 200, 50, 0},
                    SquareCase{200, 300, 1, Orientation::LeftMirrored, 200, 0, 50},
                    // At scale 2 the cut is in pixels, not points.
                    SquareCase{600, 400, 2, Orientation::Up, 400, 100, 0}));

TEST_F(ImageUtilitiesTest, MakeImageSquareOfASquareIsTheSameObjectAndOfNothingIsNothing)
{
    const auto square = positionImage(200, 200);
    EXPECT_EQ(ImageUtilities::makeImageSquare(square), square);
    EXPECT_EQ(ImageUtilities::makeImageSquare(nullptr), nullptr);
    EXPECT_EQ(ImageUtilities::makeImageSquare(graphics::Image::createWithoutBitmap({30, 20})), nullptr);
}

TEST_F(ImageUtilitiesTest, ThumbnailIsSeventyPointsAtTheScreenScale)
{
    for (const auto& image : {positionImage(300, 200), positionImage(40, 90, 3)}) {
        const auto thumb = ImageUtilities::thumbFromImage(image);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->size(), (base::Size{70, 70}));
        EXPECT_EQ(thumb->scale(), 2);
        EXPECT_EQ(thumb->pixelWidth(), 140);
        EXPECT_EQ(pixelAt(*thumb->bitmap(), 70, 70).a, 255);
    }
    const auto empty = ImageUtilities::thumbFromImage(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), (base::Size{70, 70}));
    EXPECT_EQ(pixelAt(*empty->bitmap(), 70, 70), (Rgba{0, 0, 0, 0}));
}

struct ResizeCase {
    double width, height;
    double expectedWidth, expectedHeight;  // 0: the image itself
};

void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height;
}

class ResizeKeepingAspectRatio : public ImageUtilitiesTest, public testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeKeepingAspectRatio, FollowsTheTable)
{
    const ResizeCase& c = GetParam();
    const auto image = graphicstest::solidImage(int(c.width), int(c.height), {10, 20, 30, 255});
    const auto resized = ImageUtilities::resizeImageKeepingAspectRatio(image, 1000, 0.1f);
    ASSERT_TRUE(resized);
    if (c.expectedWidth == 0) {
        EXPECT_EQ(resized, image);
        return;
    }
    EXPECT_EQ(resized->scale(), 1);
    EXPECT_EQ(resized->size(), (base::Size{c.expectedWidth, c.expectedHeight}));
    EXPECT_TRUE(graphicstest::near(pixelAt(*resized->bitmap(), 10, 10), {10, 20, 30, 255}, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResizeKeepingAspectRatio,
                         testing::Values(ResizeCase{1099, 500, 0, 0}, ResizeCase{1100, 500, 1000, 455},
                                         ResizeCase{500, 1200, 417, 1000}, ResizeCase{1200, 1200, 1000, 1000}));

TEST_F(ImageUtilitiesTest, ResizeMeasuresPixelsButKeepsTheAspectInPoints)
{
    // 600 x 300 points at scale 2: 1200 pixels wide, over the limit.
    const auto image = graphicstest::solidImage(1200, 600, {0, 0, 0, 255}, 2);
    const auto resized = ImageUtilities::resizeImageKeepingAspectRatio(image, 1000, 0.1f);
    EXPECT_EQ(resized->size(), (base::Size{1000, 500}));
}

TEST_F(ImageUtilitiesTest, CropTakesTheRectangleInFractionsOfTheImage)
{
    const auto cropped = ImageUtilities::cropImage(positionImage(400, 200), {0.25, 0.5, 0.5, 0.5});
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->size(), (base::Size{200, 100}));
    EXPECT_EQ(cropped->scale(), 1);
    for (const auto& [x, y] : {std::pair{0, 0}, {199, 99}, {57, 31}})
        EXPECT_EQ(pixelAt(*cropped->bitmap(), x, y), positionColour(100 + x, 100 + y)) << x << "," << y;
}

TEST_F(ImageUtilitiesTest, CropWithoutAreaIsNothing)
{
    for (const base::Rect& rect : {base::Rect{0.1, 0.1, 0, 0.5}, base::Rect{0.1, 0.1, 0.5, 0}})
        EXPECT_EQ(ImageUtilities::cropImage(positionImage(40, 20), rect), nullptr);
    EXPECT_EQ(ImageUtilities::cropImage(nullptr, {0, 0, 1, 1}), nullptr);
}

TEST_F(ImageUtilitiesTest, OverlayBlendsTheStretchedTextureWithTheIntensityAsAlpha)
{
    testsupport::TemporaryDirectory folder;
    const auto texturePath = folder.path() / "texture.png";
    // Half the size of the photo, so it must be stretched over it.
    writeFile(texturePath, *graphics::encodePNG(*graphicstest::solidImage(10, 5, {200, 60, 128, 255})));
    const auto photo = graphicstest::solidImage(20, 10, {100, 180, 40, 255}, 2);

    for (float intensity : {1.0f, 0.5f}) {
        const auto blended = ImageUtilities::applyOverlay(overlayWithImage(texturePath), photo, intensity);
        ASSERT_TRUE(blended);
        EXPECT_EQ(blended->scale(), 2);
        EXPECT_EQ(blended->size(), photo->size());
        const Rgba texture{200, 60, 128, 255}, base{100, 180, 40, 255};
        const auto mix = [&](int b, int s) { return int(std::lround(b + intensity * (overlayBlend(b, s) - b))); };
        const Rgba expected{mix(base.r, texture.r), mix(base.g, texture.g), mix(base.b, texture.b), 255};
        for (const auto& [x, y] : {std::pair{0, 0}, {19, 9}, {12, 4}})
            EXPECT_TRUE(graphicstest::near(pixelAt(*blended->bitmap(), x, y), expected, 2))
                << pixelAt(*blended->bitmap(), x, y) << " at " << intensity;
    }
}

TEST_F(ImageUtilitiesTest, OverlayWithoutPictureOverlayOrPhoto)
{
    const auto photo = positionImage(20, 10);
    const auto clear = ImageUtilities::applyOverlay(overlayWithImage(""), photo, 1.0f);
    ASSERT_TRUE(clear);
    EXPECT_NE(clear, photo) << "a redrawn copy";
    EXPECT_EQ(pixelAt(*clear->bitmap(), 13, 7), positionColour(13, 7));
    EXPECT_EQ(ImageUtilities::applyOverlay(std::shared_ptr<Overlay>(), photo), photo);
    EXPECT_EQ(ImageUtilities::applyOverlay(overlayWithImage(""), nullptr), nullptr);
}

TEST_F(ImageUtilitiesTest, BlendAtFullIntensityIsTheFilteredImageItself)
{
    const auto original = positionImage(20, 10);
    const auto filtered = graphicstest::solidImage(20, 10, {0, 0, 0, 255});
    EXPECT_EQ(ImageUtilities::blendOriginalImage(original, filtered, 1.0f), filtered);
    EXPECT_EQ(ImageUtilities::blendOriginalImage(original, filtered, 1.5f), filtered);
    EXPECT_EQ(ImageUtilities::blendOriginalImage(nullptr, filtered, 0.5f), nullptr);
}

TEST_F(ImageUtilitiesTest, BlendBelowFullIntensityMixesAtScaleOne)
{
    const auto original = graphicstest::solidImage(40, 20, {200, 100, 0, 255}, 2);
    const auto filtered = graphicstest::solidImage(40, 20, {0, 50, 250, 255}, 2);
    const std::pair<float, Rgba> cases[] = {{0.5f, {100, 75, 125, 255}}, {0.0f, {200, 100, 0, 255}},
                                            {-1.0f, {200, 100, 0, 255}}};
    for (const auto& [intensity, expected] : cases) {
        const auto blended = ImageUtilities::blendOriginalImage(original, filtered, intensity);
        ASSERT_TRUE(blended);
        EXPECT_EQ(blended->scale(), 1);
        EXPECT_EQ(blended->size(), original->size());
        EXPECT_TRUE(graphicstest::near(pixelAt(*blended->bitmap(), 5, 5), expected, 1))
            << pixelAt(*blended->bitmap(), 5, 5) << " at " << intensity;
    }
}

TEST_F(ImageUtilitiesTest, CoreImageFilterKeepsScaleAndOrientation)
{
    const auto image = graphics::Image::create(graphicstest::letterBitmap("abc/def"), 2, Orientation::Right);
    auto swap = coreimage::Filter::named("CIColorMatrix").value();
    swap->setValue("inputRVector", coreimage::Vector{0, 1, 0, 0});  // red takes green
    swap->setValue("inputGVector", coreimage::Vector{1, 0, 0, 0});  // green takes red
    const auto output = ImageUtilities::applyCIFilter(swap, image);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->scale(), 2);
    EXPECT_EQ(output->orientation(), Orientation::Right);
    // Red and green swap: a and b trade places, so do cyan and magenta (e and f).
    EXPECT_EQ(graphicstest::lettersOf(*output->bitmap()), "bac/dfe");
    EXPECT_EQ(ImageUtilities::applyCIFilter(nullptr, image), image);
}

TEST_F(ImageUtilitiesTest, CoreImageFilterWithIntensityBlendsWithTheSource)
{
    const auto image = graphicstest::solidImage(8, 8, {200, 0, 0, 255});
    auto noRed = coreimage::Filter::named("CIColorMatrix").value();
    noRed->setValue("inputRVector", coreimage::Vector{0, 0, 0, 0});
    const auto half = ImageUtilities::applyCIFilter(noRed, image, 0.5f);
    ASSERT_TRUE(half);
    EXPECT_TRUE(graphicstest::near(pixelAt(*half->bitmap(), 3, 3), {100, 0, 0, 255}, 1));
}
