#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "effects/AdjustManager.h"
#include "effects/Adjustment.h"
#include "gpu/GpuTestSupport.h"
#include "graphics/GraphicsTestSupport.h"

using namespace gputest;

namespace {

class AdjustManagerTest : public testing::Test {
protected:
    void SetUp() override { AdjustManager::resetValues(); }
    void TearDown() override { AdjustManager::resetValues(); }
};

std::shared_ptr<Adjustment> adjustment(float saturation, float contrast, float sharpness, float exposure)
{
    auto a = std::make_shared<Adjustment>();
    a->setSaturation(saturation);
    a->setContrast(contrast);
    a->setSharpness(sharpness);
    a->setExposure(exposure);
    return a;
}

struct ValueRow {
    const char* name;
    float (*get)();
    void (*set)(float);
    float defaultValue;
};

const ValueRow kValues[] = {
    {"brightness", AdjustManager::brightness, AdjustManager::setBrightness, 0},
    {"saturation", AdjustManager::saturation, AdjustManager::setSaturation, 1},
    {"contrast", AdjustManager::contrast, AdjustManager::setConstrast, 1},
    {"sharpness", AdjustManager::sharpness, AdjustManager::setSharpness, 0.4f},
    {"exposure", AdjustManager::exposure, AdjustManager::setExposure, 1},
    {"hue", AdjustManager::hue, AdjustManager::setHue, 0},
    {"temperature", AdjustManager::temperature, AdjustManager::setTemperature, 1},
    {"tone", AdjustManager::tone, AdjustManager::setTone, 1},
    {"vibrance", AdjustManager::vibrance, AdjustManager::setVibrance, 0},
};

}  // namespace

TEST_F(AdjustManagerTest, EachValueHasItsDefaultAndResetRestoresIt)
{
    for (const ValueRow& row : kValues) {
        EXPECT_FLOAT_EQ(row.get(), row.defaultValue) << row.name;
        row.set(7.5f);
        EXPECT_FLOAT_EQ(row.get(), 7.5f) << row.name;
    }
    AdjustManager::resetValues();
    for (const ValueRow& row : kValues)
        EXPECT_FLOAT_EQ(row.get(), row.defaultValue) << row.name;
}

TEST_F(AdjustManagerTest, CurrentAdjustmentHoldsTheFiveValues)
{
    AdjustManager::setBrightness(0.1f);
    AdjustManager::setSaturation(1.2f);
    AdjustManager::setConstrast(0.9f);
    AdjustManager::setSharpness(0.7f);
    AdjustManager::setExposure(1.3f);
    const auto a = AdjustManager::getCurrentAdjustment();
    EXPECT_FLOAT_EQ(a->brightness(), 0.1f);
    EXPECT_FLOAT_EQ(a->saturation(), 1.2f);
    EXPECT_FLOAT_EQ(a->contrast(), 0.9f);
    EXPECT_FLOAT_EQ(a->sharpness(), 0.7f);
    EXPECT_FLOAT_EQ(a->exposure(), 1.3f);
}

TEST_F(AdjustManagerTest, SnapshotIsTakenAtOneMomentWhileAnotherThreadWrites)
{
    // The writer sets the five values in order to 1, then 2, ... so at any one
    // moment each value is at least the one after it and at most one step ahead.
    for (const ValueRow& row : kValues)
        row.set(0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (float v = 1; !stop; ++v) {
            AdjustManager::setBrightness(v);
            AdjustManager::setSaturation(v);
            AdjustManager::setConstrast(v);
            AdjustManager::setSharpness(v);
            AdjustManager::setExposure(v);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        const auto a = AdjustManager::getCurrentAdjustment();
        const float values[] = {a->brightness(), a->saturation(), a->contrast(), a->sharpness(), a->exposure()};
        for (int k = 0; k + 1 < 5; ++k) {
            ASSERT_GE(values[k], values[k + 1]) << "snapshot " << i;
            ASSERT_LE(values[k] - values[4], 1.0f) << "snapshot " << i;
        }
    }
    stop = true;
    writer.join();
}

TEST_F(AdjustManagerTest, NoImageNoAdjustment)
{
    const auto image = makeSolid(4, 4, {0.5, 0.5, 0.5});
    EXPECT_EQ(AdjustManager::adjustImage(nullptr, adjustment(1, 1, 0, 1)), nullptr);
    EXPECT_EQ(AdjustManager::adjustImage(image, nullptr), image);
}

TEST_F(AdjustManagerTest, NeutralValuesWithoutSharpnessGiveTheInput)
{
    const auto input = makeImage(16, 16, [](int x, int y) { return Rgba{x / 15.0, y / 15.0, (x * y % 7) / 6.0}; });
    const auto output = AdjustManager::adjustImage(input, adjustment(1, 1, 0, 1));
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, [](Rgba c) { return c; }, 1.0 / 255);
}

TEST_F(AdjustManagerTest, ExposureGainIsSquaredOnlyAboveOne)
{
    const auto input = makeRow({{0.2, 0.4, 0.6}, {0.1, 0.3, 0.5}, {0.6, 0.05, 0.35}});
    const std::pair<float, double> cases[] = {{0.5f, 0.5}, {1.0f, 1.0}, {1.2f, 1.44}, {1.6f, 2.56}};
    for (const auto& [exposure, gain] : cases) {
        const auto output = AdjustManager::adjustImage(input, adjustment(1, 1, 0, exposure));
        ASSERT_TRUE(output);
        expectEveryPixel(*input, *output, [g = gain](Rgba c) {
            return clamped(Rgba{c.r * g, c.g * g, c.b * g, c.a});
        }, 1.0 / 255);
    }
}

TEST_F(AdjustManagerTest, DefaultSharpnessSharpensAnEdge)
{
    const auto input = makeImage(12, 12, [](int x, int) { return x < 6 ? Rgba{0.3, 0.3, 0.3} : Rgba{0.7, 0.7, 0.7}; });
    const auto output = AdjustManager::adjustImage(input, AdjustManager::getCurrentAdjustment());
    ASSERT_TRUE(output);
    EXPECT_LT(colorAt(*output, 5, 6).r, 0.3 - 2.0 / 255) << "the dark side darkens at the edge";
    EXPECT_GT(colorAt(*output, 6, 6).r, 0.7 + 2.0 / 255) << "the light side lightens";
    expectColor(*output, 0, 6, {0.3, 0.3, 0.3, 1}, 1.0 / 255);
}

TEST_F(AdjustManagerTest, ResultKeepsScaleAndOrientation)
{
    const auto input = graphics::Image::create(graphicstest::letterBitmap("abc/def"), 3, graphics::Orientation::Right);
    const auto output = AdjustManager::adjustImage(input, adjustment(1, 1, 0, 1));
    ASSERT_TRUE(output);
    EXPECT_EQ(output->orientation(), graphics::Orientation::Right);
    EXPECT_EQ(output->scale(), 3);
    EXPECT_EQ(graphicstest::lettersOf(*output->bitmap()), "abc/def");
}
