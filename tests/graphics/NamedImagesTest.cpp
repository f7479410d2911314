#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Bundle.h"
#include "graphics/ImageCodec.h"
#include "graphics/NamedImages.h"
#include "graphics/ScreenScale.h"
#include "support/TemporaryDirectory.h"
#include "GraphicsTestSupport.h"

using graphicstest::Rgba;

namespace {

// Each variant is a square of its own colour, as many pixels a side as its scale.
Rgba variantColour(int scale)
{
    return scale == 3 ? Rgba{0, 0, 255, 255} : scale == 2 ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
}

void writeVariant(const std::filesystem::path& file, int scale)
{
    std::filesystem::create_directories(file.parent_path());
    const auto png = graphics::encodePNG(*graphicstest::solidImage(scale, scale, variantColour(scale)));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
}

class NamedImagesTest : public testing::Test {
protected:
    ~NamedImagesTest() override { graphics::setScreenScale(2.0); }
};

TEST_F(NamedImagesTest, ChoosesTheScreenScaleVariantElseTheHighest)
{
    struct Case {
        double screenScale;
        std::vector<std::string> files;
        std::string name;
        int chosenScale;
    };
    const Case cases[] = {
        {2, {"star.png", "star@2x.png", "star@3x.png"}, "star", 2},
        {3, {"star.png", "star@2x.png", "star@3x.png"}, "star", 3},
        {1, {"star.png", "star@2x.png", "star@3x.png"}, "star.png", 1},
        {2, {"star.png", "star@3x.png"}, "star", 3},
        {3, {"star.png"}, "star.png", 1},
        {2, {"Stickers/heart.png", "Stickers/heart@2x.png"}, "Stickers/heart", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " at scale " + std::to_string(c.screenScale) + " from " + c.files.back());
        testsupport::TemporaryDirectory dir;
        for (const auto& file : c.files) {
            const auto at = file.find('@');
            writeVariant(dir.path() / file, at == std::string::npos ? 1 : file[at + 1] - '0');
        }
        graphics::setScreenScale(c.screenScale);
        const foundation::Bundle bundle(dir.path());

        const auto image = graphics::imageNamed(c.name, bundle);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->scale(), c.chosenScale);
        EXPECT_EQ(image->size(), base::Size(1, 1));
        EXPECT_EQ(graphicstest::pixelAt(*image->bitmap(), 0, 0), variantColour(c.chosenScale));
    }
}

TEST_F(NamedImagesTest, SharesDecodedImagesAndAnswersNoneForMissingNames)
{
    testsupport::TemporaryDirectory dir;
    writeVariant(dir.path() / "star@2x.png", 2);
    const foundation::Bundle bundle(dir.path());

    const auto first = graphics::imageNamed("star", bundle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(graphics::imageNamed("star.png", bundle)->bitmap(), first->bitmap());
    EXPECT_EQ(graphics::imageNamed("star", bundle), first);
    graphics::purgeNamedImages();
    EXPECT_NE(graphics::imageNamed("star", bundle), first);

    EXPECT_EQ(graphics::imageNamed("moon", bundle), nullptr);
    EXPECT_EQ(graphics::imageNamed("", bundle), nullptr);
}

}  // namespace
