#include <cstdlib>

#include <gtest/gtest.h>

#include "graphics/Bitmap.h"
#include "render/BandedRendering.h"
#include "synthetic/SyntheticPhoto.h"
#include "ui/Layer.h"
#include "ui/Renderer.h"
#include "ui/Testing.h"
#include "ui/TextLayer.h"
#include "ui/Transaction.h"

namespace {

// What an export draws, off any window: a photo scaled to fill, a clipped cell
// at a fractional frame with a turned and scaled photo in it, a turned sticker
// and wrapped text.
std::shared_ptr<ui::Layer> composition(base::Size size, bool opaque)
{
    const auto photo = [](int width, int height, int seed) {
        return graphics::Image::create(synthetic::photoLike(width, height, {.seed = seed}));
    };
    auto root = ui::Layer::create();
    root->setFrame({{0, 0}, size});
    root->setMasksToBounds(true);
    root->setContentsGravity(ui::ContentsGravity::ResizeAspectFill);
    if (opaque)
        root->setContents(photo(300, 200, 1));

    auto cell = ui::Layer::create();
    cell->setFrame({20.5, 30.25, size.width * 0.6, size.height * 0.55});
    cell->setMasksToBounds(true);
    auto picture = ui::Layer::create();
    picture->setFrame(cell->bounds());
    picture->setContentsGravity(ui::ContentsGravity::ResizeAspect);
    picture->setContents(photo(400, 300, 2));
    picture->setTransform(base::AffineTransform::makeScale(1.3, 1.3).rotated(0.2));
    cell->addSublayer(picture);
    root->addSublayer(cell);

    auto sticker = ui::Layer::create();
    sticker->setBounds({0, 0, 90, 60});
    sticker->setContents(photo(90, 60, 3));
    sticker->setTransform(base::AffineTransform::makeRotation(-0.5));
    sticker->setPosition({size.width * 0.7, size.height * 0.3});
    root->addSublayer(sticker);

    auto text = ui::TextLayer::create();
    text->setBounds({0, 0, 200, 80});
    text->setString("Summer hills over the valley");
    text->setFontSize(28);
    text->setWrapped(true);
    text->setForegroundColor(base::Color::rgb255(255, 255, 44));
    text->setTransform(base::AffineTransform::makeRotation(-0.12));
    text->setPosition({size.width * 0.5, size.height * 0.7});
    root->addSublayer(text);
    return root;
}

// The largest difference of any channel, and how many channels differ.
struct Difference {
    int largest = 0;
    long count = 0;
};

Difference difference(const graphics::Bitmap& a, const graphics::Bitmap& b)
{
    Difference d;
    for (std::size_t i = 0; i < a.byteCount(); ++i) {
        const int delta = std::abs(int(a.data()[i]) - int(b.data()[i]));
        d.largest = std::max(d.largest, delta);
        d.count += delta != 0;
    }
    return d;
}

TEST(BandedRenderingTest, BandsDrawTheSamePictureAsOneDrawing)
{
    ui::testing::setUp();
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    const struct {
        base::Size size;
        bool opaque;
        int bands;
    } cases[] = {
        {{480, 480}, true, 2}, {{480, 480}, true, 3}, {{480, 480}, true, 8},
        {{400, 700}, false, 2},  // transparent: each reused strip starts clear
        {{480, 300}, true, 1},   {{64, 5}, true, 8},  // one band, and fewer rows than bands
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height << ", " << c.bands << " bands");
        const auto layer = composition(c.size, c.opaque);
        ui::RenderOptions options;
        options.opaque = c.opaque;
        options.modelValues = true;
        const auto whole = ui::Renderer::render(*layer, options);
        const auto banded = renderInBands(*layer, options, c.bands);
        ASSERT_TRUE(whole && banded);
        ASSERT_EQ(banded->pixelWidth(), whole->pixelWidth());
        ASSERT_EQ(banded->pixelHeight(), whole->pixelHeight());
        const Difference d = difference(*whole->bitmap(), *banded->bitmap());
        // Resampling rounds a little differently from a band's own origin, at a few pixels.
        EXPECT_LE(d.largest, 3);
        EXPECT_LE(d.count, long(whole->bitmap()->byteCount() / 1000));
    }
    ui::Transaction::commit();
}

}  // namespace
