/*
 * Builds a square bitmap of canvasSize at scale 1. The background is stretched over the whole
 * square, and each item is placed by its fractions multiplied by the side. The text and sticker
 * passes rebuild the on-screen overlays in a throwaway view that holds the image. They scale those
 * overlays by canvas size over on-screen frame width, then render the view's layer at scale 1.
 */
#include "legacycanvas/ImageRenderer.h"

#include "base/Log.h"
#include "graphics/BitmapContext.h"
#include "graphics/ScreenScale.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Renderer.h"

namespace {

std::shared_ptr<graphics::Image> renderedAtScaleOne(ui::View& view)
{
    ui::RenderOptions options;
    options.scale = 1;
    return ui::Renderer::render(*view.layer(), options);
}

}  // namespace

std::shared_ptr<graphics::Image> ImageRenderer::resizeImage(const std::shared_ptr<graphics::Image>& image,
                                                            const base::Size& size) const
{
    // Unlike render, this context uses the screen scale, so its pixels exceed the given size on
    // scaled screens.
    const auto context = graphics::BitmapContext::create(size, true, graphics::screenScale());
    if (!context)
        return nullptr;
    // A null image still gives a blank bitmap of the requested size.
    if (image)
        context->drawImage(*image, {0, 0, size.width, size.height});
    return context->makeImage();
}

std::shared_ptr<graphics::Image> ImageRenderer::render(const std::vector<std::shared_ptr<ImageRenderItem>>& items,
                                                       const std::shared_ptr<graphics::Image>& background) const
{
    const double side = canvasSize();
    if (side <= 0)
        return nullptr;
    // Scale 1 makes the bitmap side equal to canvasSize in pixels.
    const auto context = graphics::BitmapContext::create({side, side}, true, 1);
    if (!context)
        return nullptr;
    if (background)
        context->drawImage(*background, {0, 0, side, side});
    for (const auto& item : items) {
        // Empty items are skipped, and the rest are still drawn.
        if (!item || !item->image)
            continue;
        const base::Point origin = item->renderFrameOriginAsPercent;
        const base::Size size = item->renderFrameSizeAsPercents;
        // For example, origin (0.5, 0) and size (0.5, 0.5) on a side of 1080 draw at x 540, y 0,
        // 540 by 540.
        context->drawImage(*item->image, {origin.x * side, origin.y * side, size.width * side, size.height * side});
    }
    return context->makeImage();
}

std::shared_ptr<ui::View> ImageRenderer::canvasViewWithImage(const std::shared_ptr<graphics::Image>& image) const
{
    const double side = canvasSize();
    if (side <= 0)
        return nullptr;
    const auto view = ui::View::create({0, 0, side, side});
    const auto imageView = ui::ImageView::create({0, 0, side, side});
    imageView->setImage(image);
    view->addSubview(imageView);
    return view;
}

std::shared_ptr<graphics::Image> ImageRenderer::render(const std::shared_ptr<graphics::Image>& image,
                                                       const std::vector<std::shared_ptr<CustomTextField>>& textViews,
                                                       const base::Rect& frame) const
{
    // The input image is returned unchanged rather than redrawn.
    if (textViews.empty() || frame.width() <= 0)
        return image;
    const auto view = canvasViewWithImage(image);
    if (!view)
        return nullptr;
    // g maps on-screen points to canvas points. With canvas 1080 over a frame width of 360, g is
    // 3, so a box centred at (100, 50) lands at (300, 150) with its transform scaled threefold.
    const double g = canvasSize() / frame.width();
    for (const auto& box : textViews) {
        const auto& textView = box->textView();
        base::Rect labelFrame = textView->frame();
        labelFrame.size.height += 20;
        const auto label = ui::Label::create(labelFrame);
        label->setText(textView->text());
        label->setFont(textView->font());
        label->setTextColor(textView->textColor());
        label->setTextAlignment(textView->textAlignment());
        label->setBackgroundColor(base::Color::clear());
        // Text wraps onto at most ten lines.
        label->setNumberOfLines(10);
        label->setTransform(box->transform().scaled(g, g));
        view->addSubview(label);
        // The centre is set after the transform, so the scaled label is placed by its middle.
        label->setCenter({g * box->center().x, g * box->center().y});
        base::log("View Frame %@", box->frame());
        base::log("centre: %@", textView->center());
    }
    return renderedAtScaleOne(*view);
}

std::shared_ptr<graphics::Image> ImageRenderer::render(const std::shared_ptr<graphics::Image>& image,
                                                       const std::vector<std::shared_ptr<CustomImageView>>& stickers,
                                                       const base::Rect& frame) const
{
    if (stickers.empty() || frame.width() <= 0)
        return image;
    const auto view = canvasViewWithImage(image);
    if (!view)
        return nullptr;
    // This is the same on-screen-to-canvas factor as in the text pass.
    const double s = canvasSize() / frame.width();
    for (const auto& sticker : stickers) {
        const auto imageView = ui::ImageView::create(sticker->imageView()->frame());
        // Aspect fit keeps the sticker's proportions inside the copied frame.
        imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
        imageView->setImage(sticker->imageView()->image());
        imageView->setTransform(sticker->transform().scaled(s, s));
        view->addSubview(imageView);
        imageView->setCenter({s * sticker->center().x, s * sticker->center().y});
    }
    return renderedAtScaleOne(*view);
}
