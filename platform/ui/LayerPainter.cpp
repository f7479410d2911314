#include "ui/LayerPainter.h"

#include <algorithm>

#include "ui/ShapeLayer.h"
#include "ui/TextDrawing.h"

namespace ui::detail {

namespace {

graphics::Path roundedShape(const base::Rect& rect, double radius)
{
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    return r > 0 ? graphics::Path::roundedRect(rect, r) : graphics::Path::rect(rect);
}

// A bitmap of the size with a canvas over it, both owned.
struct Offscreen {
    explicit Offscreen(base::Size size)
        : bitmap(std::make_shared<graphics::Bitmap>(int(size.width), int(size.height)))
        , canvas(*bitmap, false)
    {
    }

    // Drawn pixel for pixel at the device point.
    void drawOnto(graphics::Canvas& target, base::Point at) const
    {
        target.drawImage(*graphics::Image::create(bitmap), base::Rect(at, {double(bitmap->width()), double(bitmap->height())}));
    }

    std::shared_ptr<graphics::Bitmap> bitmap;
    graphics::Canvas canvas;
};

class TreePainter {
public:
    explicit TreePainter(double time) : time_(time) {}

    void paint(graphics::Canvas& canvas, const Layer& layer, const PresentationState& state,
               const base::AffineTransform& toDevice, const base::Rect& deviceClip)
    {
        if (layer.isHidden() || state.opacity <= 0 || deviceClip.isEmpty())
            return;
        const bool group = (state.opacity < 1 && needsGroup(layer, state)) || layer.mask();
        if (!group) {
            canvas.save();
            canvas.setAlpha(canvas.alpha() * state.opacity);
            paintBody(canvas, layer, state, toDevice, deviceClip);
            canvas.restore();
            return;
        }
        paintGroup(canvas, layer, state, toDevice, deviceClip);
    }

private:
    // Several parts under one opacity blend as one picture, as the phone's group opacity.
    static bool needsGroup(const Layer& layer, const PresentationState& state)
    {
        int parts = 0;
        parts += state.backgroundColor.alpha > 0 || layer.backgroundPattern();
        parts += bool(state.contents) + bool(state.previousContents);
        parts += state.borderWidth > 0;
        parts += dynamic_cast<const TextLayer*>(&layer) || dynamic_cast<const ShapeLayer*>(&layer);
        return parts > 1 || !layer.sublayers().empty();
    }

    void paintGroup(graphics::Canvas& canvas, const Layer& layer, const PresentationState& state,
                    const base::AffineTransform& toDevice, const base::Rect& deviceClip)
    {
        base::Rect area = deviceClip;
        if (layer.masksToBounds())
            area = area.intersection(toDevice.apply(state.bounds));
        const auto mask = layer.mask();
        if (mask)
            area = area.intersection(toDevice.apply(mask->frame()));
        if (area.isEmpty())
            return;
        const base::Rect pixels = area.integral();
        const base::Rect offscreenClip({0, 0}, pixels.size);
        const base::AffineTransform shifted = toDevice.concat(base::AffineTransform::makeTranslation(-pixels.minX(), -pixels.minY()));
        Offscreen offscreen(pixels.size);
        paintBody(offscreen.canvas, layer, state, shifted, offscreenClip);
        if (mask) {
            Offscreen maskImage(pixels.size);
            const PresentationState maskState = mask->presentationState(time_);
            paint(maskImage.canvas, *mask, maskState, mask->transformToSuperlayer(maskState, nullptr).concat(shifted),
                  offscreenClip);
            offscreen.canvas.setTransform({});
            offscreen.canvas.setAlpha(1);
            offscreen.canvas.setBlendMode(graphics::BlendMode::DestinationIn);
            maskImage.drawOnto(offscreen.canvas, {0, 0});
        }
        canvas.save();
        canvas.setTransform({});
        canvas.setAlpha(canvas.alpha() * state.opacity);
        offscreen.drawOnto(canvas, pixels.origin);
        canvas.restore();
    }

    void paintBody(graphics::Canvas& canvas, const Layer& layer, const PresentationState& state,
                   const base::AffineTransform& toDevice, const base::Rect& deviceClip)
    {
        canvas.setTransform(toDevice);
        const base::Rect& bounds = state.bounds;
        const graphics::Path shape = roundedShape(bounds, state.cornerRadius);
        if (const auto& pattern = layer.backgroundPattern())
            canvas.fillPath(shape, graphics::FillRule::NonZero, graphics::Pattern{pattern});
        else if (state.backgroundColor.alpha > 0)
            canvas.fillPath(shape, graphics::FillRule::NonZero, state.backgroundColor);

        canvas.save();
        base::Rect clip = deviceClip;
        if (layer.masksToBounds()) {
            if (state.cornerRadius > 0)
                canvas.clipToPath(shape, graphics::FillRule::NonZero);
            else
                canvas.clipToRect(bounds);
            clip = clip.intersection(toDevice.apply(bounds));
        }
        paintContents(canvas, layer, state);
        if (const auto* text = dynamic_cast<const TextLayer*>(&layer))
            drawTextLayer(canvas, *text, bounds);
        else if (const auto* shapeLayer = dynamic_cast<const ShapeLayer*>(&layer))
            paintShape(canvas, *shapeLayer, state);
        for (const Layer* sublayer : layer.sublayersInDrawingOrder()) {
            const PresentationState subState = sublayer->presentationState(time_);
            const base::AffineTransform subToDevice = sublayer->transformToSuperlayer(subState, &state).concat(toDevice);
            paint(canvas, *sublayer, subState, subToDevice, clip);
            canvas.setTransform(toDevice);
        }
        canvas.restore();
        canvas.setTransform(toDevice);
        paintBorder(canvas, state);
    }

    static void paintContents(graphics::Canvas& canvas, const Layer& layer, const PresentationState& state)
    {
        const auto draw = [&](const graphics::Image& image, double opacity) {
            if (opacity <= 0)
                return;
            const double saved = canvas.alpha();
            canvas.setAlpha(saved * opacity);
            canvas.drawImage(image, contentsRectForGravity(layer.contentsGravity(), image.size(), state.bounds));
            canvas.setAlpha(saved);
        };
        if (state.previousContents)
            draw(*state.previousContents, 1 - state.contentsFade);
        if (state.contents)
            draw(*state.contents, state.previousContents ? state.contentsFade : 1);
    }

    static void paintShape(graphics::Canvas& canvas, const ShapeLayer& layer, const PresentationState& state)
    {
        if (layer.path().isEmpty())
            return;
        if (const auto fill = layer.fillColor(); fill && fill->alpha > 0)
            canvas.fillPath(layer.path(), layer.fillRule(), *fill);
        const auto stroke = layer.strokeColor();
        if (!stroke || stroke->alpha <= 0 || layer.lineWidth() <= 0 || state.strokeEnd <= state.strokeStart)
            return;
        const bool whole = state.strokeStart <= 0 && state.strokeEnd >= 1;
        const graphics::Path path = whole ? layer.path() : layer.path().trimmed(state.strokeStart, state.strokeEnd);
        canvas.strokePath(path, {*stroke, layer.lineWidth(), layer.lineCap(), layer.lineJoin(), layer.miterLimit()});
    }

    // The border lies inside the bounds, over the contents and the sublayers.
    static void paintBorder(graphics::Canvas& canvas, const PresentationState& state)
    {
        const base::Rect& bounds = state.bounds;
        const double width = std::min({state.borderWidth, bounds.width() / 2, bounds.height() / 2});
        if (width <= 0 || state.borderColor.alpha <= 0)
            return;
        graphics::Path ring = roundedShape(bounds, state.cornerRadius);
        ring.addPath(roundedShape(bounds.insetBy(width, width), std::max(0.0, state.cornerRadius - width)));
        canvas.fillPath(ring, graphics::FillRule::EvenOdd, state.borderColor);
    }

    double time_;
};

}  // namespace

void paintLayerTree(graphics::Canvas& canvas, const Layer& layer, const base::AffineTransform& toDevice,
                    const base::Rect& deviceClip, double time)
{
    TreePainter tree(time);
    tree.paint(canvas, layer, layer.presentationState(time), toDevice, deviceClip);
}

}  // namespace ui::detail
