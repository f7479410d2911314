#include <set>

#include <gtest/gtest.h>

#include "EffectsTestBundle.h"
#include "gpu/ToneCurves.h"
#include "graphics/ImageCodec.h"

// The generated resources of the presets, as the build put them into the bundle.

namespace {

bool isStraight(const gpu::ToneCurves::Table& table)
{
    for (int i = 0; i < 256; ++i) {
        if (table[std::size_t(i)] != i)
            return false;
    }
    return true;
}

}  // namespace

TEST(FilterLooks, EveryCurvesFileParsesAndBendsItsTones)
{
    ASSERT_FALSE(effectstest::builtBundle().empty()) << "KADRIX_BUNDLE names the built bundle under ctest";
    std::set<std::array<std::uint8_t, 768>> looks;
    for (const char* name : {"crossprocess", "02", "17", "aqua", "yellow-red", "06", "purple-green"}) {
        const auto file = effectstest::builtBundle() / (std::string(name) + ".acv");
        const auto curves = gpu::ToneCurves::fromFile(file.string());
        ASSERT_TRUE(curves) << name << ": " << curves.error().message;
        EXPECT_FALSE(isStraight(curves->red()) && isStraight(curves->green()) && isStraight(curves->blue())) << name;
        std::array<std::uint8_t, 768> all{};
        std::copy(curves->red().begin(), curves->red().end(), all.begin());
        std::copy(curves->green().begin(), curves->green().end(), all.begin() + 256);
        std::copy(curves->blue().begin(), curves->blue().end(), all.begin() + 512);
        looks.insert(all);
    }
    EXPECT_EQ(looks.size(), 7u) << "each file a look of its own";
}

TEST(FilterLooks, EveryLookupImageIsAnOpaqueLookOfItsOwn)
{
    ASSERT_FALSE(effectstest::builtBundle().empty()) << "KADRIX_BUNDLE names the built bundle under ctest";
    std::set<std::vector<std::uint8_t>> looks;
    for (const char* name : {"lookup_amatorka.png", "lookup_miss_etikate.png", "lookup_soft_elegance_1.png",
                             "lookup_soft_elegance_2.png"}) {
        const auto decoded = graphics::decodeImage(effectstest::builtBundle() / name);
        ASSERT_TRUE(decoded) << decoded.error().message;
        const auto& image = *decoded;
        ASSERT_EQ(image->pixelWidth(), 512);
        ASSERT_EQ(image->pixelHeight(), 512);
        EXPECT_TRUE(image->bitmap()->isOpaque()) << name;
        // Black maps near black and white near white, so no look turns a photo over.
        const std::uint8_t* black = image->bitmap()->pixel(0, 0);
        const std::uint8_t* white = image->bitmap()->pixel(511, 511);
        for (int c = 0; c < 3; ++c) {
            EXPECT_LT(black[c], 64) << name;
            EXPECT_GT(white[c], 191) << name;
        }
        const auto* data = image->bitmap()->data();
        looks.insert(std::vector<std::uint8_t>(data, data + image->bitmap()->byteCount()));
    }
    EXPECT_EQ(looks.size(), 4u);
}
