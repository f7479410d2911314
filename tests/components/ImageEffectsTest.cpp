#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "components/ImageEffects.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/ScreenScale.h"

using graphicstest::Rgba;
using graphicstest::near;
using graphicstest::pixelAt;
using graphicstest::solidImage;

namespace {

class ImageEffectsTest : public testing::Test {
protected:
    void SetUp() override { graphics::setScreenScale(1); }
    void TearDown() override { graphics::setScreenScale(2); }
};

// Each colour channel moved from the luminance by the factor, as 0 to 255.
Rgba saturated(Rgba c, double factor)
{
    const double luminance = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    const auto channel = [&](int v) { return int(std::lround(std::clamp(luminance + factor * (v - luminance), 0.0, 255.0))); };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

// One box pass over a row, edges extended.
std::vector<double> boxPass(const std::vector<double>& row, int kernel)
{
    std::vector<double> out(row.size());
    const int last = int(row.size()) - 1;
    for (int x = 0; x <= last; ++x) {
        double sum = 0;
        for (int d = -kernel / 2; d <= kernel / 2; ++d)
            sum += row[std::size_t(std::clamp(x + d, 0, last))];
        out[std::size_t(x)] = sum / kernel;
    }
    return out;
}

}  // namespace

TEST(ImageEffectsMath, BoxSizeFromRadiusAndScale)
{
    EXPECT_EQ(ImageEffects::boxSize(5, 2), 19u);
    EXPECT_EQ(ImageEffects::boxSize(5, 1), 9u);
    EXPECT_EQ(ImageEffects::boxSize(1, 1), 3u) << "floor(2.38) = 2 is even, so one more";
    EXPECT_EQ(ImageEffects::boxSize(30, 2), 113u);
}

TEST(ImageEffectsMath, SaturationMatrixInFixedPoint)
{
    const auto matrix = ImageEffects::saturationMatrix(1.8f);
    EXPECT_EQ((std::vector<int>{matrix[0], matrix[1], matrix[2], matrix[3]}), (std::vector<int>{446, -15, -15, 0}));
    EXPECT_EQ(matrix[15], 256);
    const auto identity = ImageEffects::saturationMatrix(1.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity[std::size_t(i)], i % 5 == 0 ? 256 : 0) << i;
}

TEST_F(ImageEffectsTest, RefusesWhatItCannotDraw)
{
    struct Case {
        std::shared_ptr<graphics::Image> image;
        std::shared_ptr<graphics::Image> mask;
        const char* log;
    };
    const Case cases[] = {
        {graphics::Image::createWithoutBitmap({0, 10}), nullptr,
         "*** error: invalid size: (0.00 x 10.00). Both dimensions must be >= 1: "},
        {graphics::Image::createWithoutBitmap({10, 10}), nullptr, "*** error: image must be backed by a CGImage: "},
        {solidImage(4, 4, {1, 2, 3, 255}), graphics::Image::createWithoutBitmap({4, 4}),
         "*** error: maskImage must be backed by a CGImage: "},
    };
    for (const Case& c : cases) {
        base::LogCapture log;
        EXPECT_EQ(ImageEffects::applyBlurWithRadius(*c.image, 3, std::nullopt, 1.8f, c.mask), nullptr);
        EXPECT_TRUE(log.contains(c.log)) << c.log;
    }
}

TEST_F(ImageEffectsTest, NoBlurNoSaturationRedrawsAndTintCovers)
{
    const Rgba colour{200, 100, 50, 255};
    const auto image = solidImage(6, 4, colour);
    const auto copy = ImageEffects::applyBlurWithRadius(*image, 0, std::nullopt, 1, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, image);
    EXPECT_EQ(pixelAt(*copy->bitmap(), 3, 2), colour);

    const auto tinted = ImageEffects::applyBlurWithRadius(*image, 0, base::Color::rgb(0, 0, 1, 0.25), 1, nullptr);
    ASSERT_TRUE(tinted);
    EXPECT_TRUE(near(pixelAt(*tinted->bitmap(), 3, 2), {150, 75, 101, 255}, 1)) << pixelAt(*tinted->bitmap(), 3, 2);
}

TEST_F(ImageEffectsTest, SaturationFollowsTheLuminanceFormulaUnderABlur)
{
    // A blur leaves a solid colour as it is, so what changes is the saturation alone.
    const Rgba colours[] = {{200, 100, 50, 255}, {255, 0, 0, 255}, {20, 220, 140, 255}};
    for (float factor : {0.0f, 1.8f, -1.0f}) {
        for (const Rgba& colour : colours) {
            const auto result = ImageEffects::applyBlurWithRadius(*solidImage(5, 5, colour), 1, std::nullopt, factor,
                                                                  nullptr);
            ASSERT_TRUE(result);
            EXPECT_TRUE(near(pixelAt(*result->bitmap(), 2, 2), saturated(colour, factor), 2))
                << pixelAt(*result->bitmap(), 2, 2) << " for " << colour << " at " << factor;
        }
    }
}

TEST_F(ImageEffectsTest, SaturationWithoutBlurRedrawsTheImageUnchanged)
{
    const Rgba colour{200, 100, 50, 255};
    const auto image = solidImage(5, 5, colour);
    for (float factor : {0.0f, 1.8f, -1.0f}) {
        const auto result = ImageEffects::applyBlurWithRadius(*image, 0, std::nullopt, factor, nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(pixelAt(*result->bitmap(), 2, 2), colour) << factor;
    }
}

TEST_F(ImageEffectsTest, BlurIsThreeBoxPassesOfTheComputedSize)
{
    // Black then white across, the same on every row.
    const int width = 60;
    const auto image = graphics::Image::create(graphicstest::makeBitmap(width, 8, [](int x, int) {
        return x < 30 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    }));
    const auto blurred = ImageEffects::applyBlurWithRadius(*image, 5, std::nullopt, 1, nullptr);
    ASSERT_TRUE(blurred);

    std::vector<double> row(width);
    for (int x = 0; x < width; ++x)
        row[std::size_t(x)] = x < 30 ? 0 : 255;
    const int kernel = int(ImageEffects::boxSize(5, 1));
    const auto expected = boxPass(boxPass(boxPass(row, kernel), kernel), kernel);
    for (int x = 0; x < width; ++x) {
        const int value = int(std::lround(expected[std::size_t(x)]));
        EXPECT_TRUE(near(pixelAt(*blurred->bitmap(), x, 4), {value, value, value, 255}, 2))
            << pixelAt(*blurred->bitmap(), x, 4) << " at x = " << x;
    }
}

TEST_F(ImageEffectsTest, MaskLimitsTheEffectToWhereItIsWhite)
{
    const Rgba colour{200, 100, 50, 255};
    const auto image = solidImage(10, 4, colour);
    const auto mask = graphics::Image::create(graphicstest::makeBitmap(10, 4, [](int x, int) {
        return x < 5 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    }));
    const auto result = ImageEffects::applyBlurWithRadius(*image, 1, std::nullopt, 0, mask);
    ASSERT_TRUE(result);
    EXPECT_EQ(pixelAt(*result->bitmap(), 1, 2), colour) << "masked out";
    EXPECT_TRUE(near(pixelAt(*result->bitmap(), 8, 2), saturated(colour, 0), 2)) << pixelAt(*result->bitmap(), 8, 2);
}

TEST_F(ImageEffectsTest, PresetsAtTheScreenScale)
{
    graphics::setScreenScale(2);
    const auto image = solidImage(20, 10, {90, 90, 90, 255});
    const std::vector<std::shared_ptr<graphics::Image>> results = {
        ImageEffects::applySubtleEffect(*image),     ImageEffects::applyLightEffect(*image),
        ImageEffects::applyLightDarkEffect(*image),  ImageEffects::applyExtraLightEffect(*image),
        ImageEffects::applyDarkEffect(*image),       ImageEffects::applyTintEffectWithColor(*image, base::Color::white()),
    };
    // Grey stays grey through blur and saturation; the tints then give these.
    const int expected[] = {
        int(std::lround(90 * 0.7 + 255 * 0.3)),  int(std::lround(90 * 0.7 + 255 * 0.3)),
        int(std::lround(90 * 0.4 + 0.85 * 255 * 0.6)), int(std::lround(90 * 0.18 + 0.97 * 255 * 0.82)),
        int(std::lround(90 * 0.27 + 0.11 * 255 * 0.73)), int(std::lround(90 * 0.4 + 255 * 0.6)),
    };
    for (std::size_t i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(results[i]) << i;
        EXPECT_EQ(results[i]->scale(), 2);
        EXPECT_EQ(results[i]->size(), image->size());
        const int v = expected[i];
        EXPECT_TRUE(near(pixelAt(*results[i]->bitmap(), 20, 10), {v, v, v, 255}, 2))
            << i << ": " << pixelAt(*results[i]->bitmap(), 20, 10);
    }
}
