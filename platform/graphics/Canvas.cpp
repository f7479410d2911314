/*
 * Draws with Qt: a QPainter paints into a QImage made from the target bitmap and holds the
 * transform, hard clips, opacity and composition mode. Soft mask clips, which QPainter lacks, are
 * kept beside it as coverage images. Every drawing call goes through Painter::paint, which copies
 * the masked area, lets QPainter draw, then pulls each pixel back toward its old value by its
 * coverage. Images and masks are area-reduced first when they shrink past half size. save and
 * restore carry the QPainter state and the current mask together.
 */
#include "graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include <QPainter>
#include <QPainterPath>

#include "graphics/private/QtFont.h"
#include "graphics/private/QtImage.h"

namespace graphics {

namespace {

// In the order of BlendMode.
constexpr std::array<QPainter::CompositionMode, 23> kCompositionModes = {
    QPainter::CompositionMode_SourceOver,  QPainter::CompositionMode_Multiply,
    QPainter::CompositionMode_Screen,      QPainter::CompositionMode_Overlay,
    QPainter::CompositionMode_Darken,      QPainter::CompositionMode_Lighten,
    QPainter::CompositionMode_ColorDodge,  QPainter::CompositionMode_ColorBurn,
    QPainter::CompositionMode_SoftLight,   QPainter::CompositionMode_HardLight,
    QPainter::CompositionMode_Difference,  QPainter::CompositionMode_Exclusion,
    QPainter::CompositionMode_Clear,       QPainter::CompositionMode_Source,
    QPainter::CompositionMode_SourceIn,    QPainter::CompositionMode_SourceOut,
    QPainter::CompositionMode_SourceAtop,  QPainter::CompositionMode_DestinationOver,
    QPainter::CompositionMode_DestinationIn, QPainter::CompositionMode_DestinationOut,
    QPainter::CompositionMode_DestinationAtop, QPainter::CompositionMode_Xor,
    QPainter::CompositionMode_Plus,
};

// Indexed by the numeric value of the stroke style's cap, as kJoins is by its join, so their order
// follows those enums.
constexpr std::array<Qt::PenCapStyle, 3> kCaps = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
// Qt's own miter join cuts a long miter short at its limit; its SVG miter
// bevels beyond the limit and measures it as the phone does.
constexpr std::array<Qt::PenJoinStyle, 3> kJoins = {Qt::SvgMiterJoin, Qt::RoundJoin, Qt::BevelJoin};

// Below this many device pixels per source pixel, bilinear sampling skips
// source pixels and fine detail aliases.
constexpr double kSmallestSmoothScale = 0.5;

QColor qColor(const base::Color& color)
{
    // Components are clamped to 0...1 before reaching Qt: a red of 1.2 becomes 1.
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(color.red)), float(unit(color.green)), float(unit(color.blue)),
                            float(unit(color.alpha)));
}

QRectF qRect(const base::Rect& rect)
{
    const base::Rect r = rect.standardized();
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

QPointF qPoint(base::Point p)
{
    return {p.x, p.y};
}

QTransform qTransform(const base::AffineTransform& t)
{
    // QTransform's six-value constructor takes m11, m12, m21, m22, dx, dy, which play the same
    // roles as a, b, c, d, tx, ty; transform() reads them back in that order.
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}

QPainterPath qPath(const Path& path, FillRule rule)
{
    QPainterPath result;
    result.setFillRule(rule == FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const Path::Element& e : path.elements()) {
        switch (e.type) {
        case Path::ElementType::MoveTo:
            result.moveTo(qPoint(e.points[0]));
            break;
        case Path::ElementType::LineTo:
            result.lineTo(qPoint(e.points[0]));
            break;
        case Path::ElementType::QuadTo:
            result.quadTo(qPoint(e.points[0]), qPoint(e.points[1]));
            break;
        case Path::ElementType::CurveTo:
            result.cubicTo(qPoint(e.points[0]), qPoint(e.points[1]), qPoint(e.points[2]));
            break;
        case Path::ElementType::Close:
            result.closeSubpath();
            break;
        }
    }
    return result;
}

QPen qPen(const StrokeStyle& style)
{
    QPen pen(qColor(style.color), style.width, Qt::SolidLine, kCaps[std::size_t(style.cap)],
             kJoins[std::size_t(style.join)]);
    pen.setMiterLimit(style.miterLimit);
    return pen;
}

// Tiles the image at its size in points, the first tile at the origin.
QBrush patternBrush(const Image& tile)
{
    // The tile is turned upright in its pixels, and the brush is scaled by 1 / scale, so a
    // 64-pixel tile at scale 2 repeats every 32 points.
    QBrush brush(uprightQImage(toQImage(*tile.bitmap()), tile.orientation()));
    brush.setTransform(QTransform::fromScale(1 / tile.scale(), 1 / tile.scale()));
    return brush;
}

bool hasPixels(const Image& image)
{
    return image.bitmap() && !image.bitmap()->isEmpty();
}

// Maps the image's stored pixels onto the rectangle, in user space.
QTransform imageToRect(const Image& image, const base::Rect& rect)
{
    const double width = image.pixelWidth();
    const double height = image.pixelHeight();
    const bool swaps = swapsDimensions(image.orientation());
    const double uprightWidth = swaps ? height : width;
    const double uprightHeight = swaps ? width : height;
    const QRectF target = qRect(rect);
    // The stored pixels are turned upright, stretched to the rectangle, then moved to its origin.
    // For example, a 400 x 300 image whose orientation swaps sides is 300 x 400 upright, so drawn
    // into 150 x 200 it scales by 0.5 both ways.
    return orientationTransform(image.orientation(), width, height)
           * QTransform::fromScale(target.width() / uprightWidth, target.height() / uprightHeight)
           * QTransform::fromTranslate(target.x(), target.y());
}

// The power of two that brings a span of source pixels per device pixel down
// to what smooth sampling covers.
int reductionFactor(double sourcePixelsPerDevicePixel)
{
    int factor = 1;
    // Doubles until at most two source pixels fall to a device pixel: 5 gives 2.5 at 2, then 1.25
    // at 4, so the result is 4. The 1e-9 keeps an exact half-size draw at 1, and the cap ends the
    // loop for a huge ratio.
    while (sourcePixelsPerDevicePixel / factor > 1 / kSmallestSmoothScale + 1e-9 && factor < kMaxBitmapSide)
        factor *= 2;
    return factor;
}

struct Placed {
    QImage image;
    QTransform toDevice;
};

// Shrinking far below half size, bilinear sampling skips most source pixels:
// an area-averaged copy reduced by a power of two along each image axis (the
// transform's smallest scale along that axis, turned and sheared or not) leaves
// smooth sampling at most a halving.
Placed reducedForDevice(const QImage& image, const QTransform& toDevice)
{
    bool invertible = false;
    const QTransform toImage = toDevice.inverted(&invertible);
    // A transform that can't be inverted, or that has perspective, is drawn as it is, without
    // reduction.
    if (!invertible || toDevice.type() == QTransform::TxProject)
        return {image, toDevice};
    // Source pixels crossed by one device pixel's step, along each image axis.
    const int factorX = reductionFactor(std::hypot(toImage.m11(), toImage.m21()));
    const int factorY = reductionFactor(std::hypot(toImage.m12(), toImage.m22()));
    if (factorX == 1 && factorY == 1)
        return {image, toDevice};
    const int width = std::max(1, int(std::lround(double(image.width()) / factorX)));
    const int height = std::max(1, int(std::lround(double(image.height()) / factorY)));
    const QImage reduced = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The prepended scale maps the smaller copy back onto the original's pixel grid, so the
    // placement doesn't move: 1000 pixels reduced by 4 to 250 are stretched by 4.
    return {reduced, QTransform::fromScale(double(image.width()) / width, double(image.height()) / height) * toDevice};
}

// How much of each mask pixel shows: luminance for an opaque mask, else alpha.
QImage maskCoverage(const Bitmap& mask)
{
    QImage coverage(mask.width(), mask.height(), QImage::Format_Alpha8);
    // Decided once for the whole mask: a single pixel below full alpha makes every pixel count by
    // alpha.
    const bool byLuminance = mask.isOpaque();
    for (int y = 0; y < mask.height(); ++y) {
        const std::uint8_t* in = mask.row(y);
        uchar* out = coverage.scanLine(y);
        for (int x = 0; x < mask.width(); ++x, in += 4) {
            // Rec. 601 weights summing to 256, so grey stays exact.
            out[x] = byLuminance ? uchar((in[0] * 77 + in[1] * 150 + in[2] * 29 + 128) >> 8) : in[3];
        }
    }
    return coverage;
}

void drawPlaced(QPainter& painter, const QImage& image, const QTransform& toDevice)
{
    const Placed placed = reducedForDevice(image, toDevice);
    const QTransform userSpace = painter.worldTransform();
    // The full device mapping replaces the world transform for this one drawing, and the caller's
    // user space is put back afterwards.
    painter.setWorldTransform(placed.toDevice);
    painter.drawImage(QPointF(0, 0), placed.image);
    painter.setWorldTransform(userSpace);
}

void setUpPainter(QPainter& painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

// A soft clip: the share of each pixel that drawing may change.
struct MaskClip {
    QImage coverage;  // Alpha8, the size of the target
    QRect bounds;     // outside it the coverage is zero
};

}  // namespace

// Holds the target image, its painter, the current mask clip, and a stack of saved masks kept in
// step with the painter's save stack.
struct Canvas::Painter {
    QImage target;
    QPainter painter;
    std::shared_ptr<const MaskClip> mask;
    std::vector<std::shared_ptr<const MaskClip>> savedMasks;

    // Draws, then lets each pixel under a mask clip keep only its covered share
    // of the change.
    void paint(const std::function<void(QPainter&)>& draw)
    {
        if (!mask) {
            draw(painter);
            return;
        }
        // Only the mask's bounds are copied and blended back, because the rectangle clip set along
        // with the mask keeps drawing inside them.
        const QImage before = target.copy(mask->bounds);
        draw(painter);
        blendByCoverage(before);
    }

    void blendByCoverage(const QImage& before)
    {
        const QRect& r = mask->bounds;
        for (int y = 0; y < r.height(); ++y) {
            const uchar* old = before.constScanLine(y);
            const uchar* share = mask->coverage.constScanLine(r.y() + y) + r.x();
            uchar* now = target.scanLine(r.y() + y) + r.x() * 4;
            for (int x = 0; x < r.width() * 4; ++x) {
                const int change = int(now[x]) - int(old[x]);
                // Each of a pixel's four bytes moves by the same share. The ±127 rounds to nearest
                // in both directions, since integer division truncates toward zero: old 100, now
                // 200, share 128 gives 150, and old 200, now 100 gives 150 too.
                now[x] = uchar(old[x] + (change * share[x / 4] + (change >= 0 ? 127 : -127)) / 255);
            }
        }
    }

    // The coverage of the mask over the rectangle, within any outer mask.
    std::shared_ptr<const MaskClip> maskClip(const base::Rect& rect, const Image& image) const
    {
        auto clip = std::make_shared<MaskClip>();
        // A zeroed Alpha8 image the size of the target, so any pixel the mask doesn't reach has no
        // coverage.
        clip->coverage = QImage(target.size(), QImage::Format_Alpha8);
        clip->coverage.fill(0);
        QPainter coveragePainter(&clip->coverage);
        setUpPainter(coveragePainter);
        // The mask's coverage goes through the same reduction and placement as a drawn image, with
        // its orientation applied by imageToRect.
        drawPlaced(coveragePainter, maskCoverage(*image.bitmap()), imageToRect(image, rect) * painter.worldTransform());
        coveragePainter.end();

        // The user-space rectangle mapped to device pixels, rounded outward and cut to the image.
        clip->bounds = painter.worldTransform().mapRect(qRect(rect)).toAlignedRect().intersected(target.rect());
        // A nested mask multiplies into the outer one: shares of 128 and 128 give 64, and the
        // bounds shrink to the overlap.
        if (mask) {
            clip->bounds = clip->bounds.intersected(mask->bounds);
            const QRect& r = clip->bounds;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                uchar* share = clip->coverage.scanLine(y);
                const uchar* outerShare = mask->coverage.constScanLine(y);
                for (int x = r.left(); x <= r.right(); ++x)
                    share[x] = uchar((share[x] * outerShare[x] + 127) / 255);
            }
        }
        return clip;
    }
};

Canvas::Canvas(Bitmap& target, bool opaque)
    : painter_(std::make_unique<Painter>())
{
    painter_->target = toWritableQImage(target, opaque);
    painter_->painter.begin(&painter_->target);
    setUpPainter(painter_->painter);
}

Canvas::~Canvas()
{
    end();
}

void Canvas::end()
{
    // Guarded so that ending twice, as takeImage and then the destructor do, is harmless.
    if (painter_->painter.isActive())
        painter_->painter.end();
}

void Canvas::save()
{
    painter_->painter.save();
    // The mask is saved with the QPainter state, so restore brings back the outer mask, or no
    // mask.
    painter_->savedMasks.push_back(painter_->mask);
}

void Canvas::restore()
{
    // An unmatched restore is ignored, so QPainter never gets more restores than saves.
    if (painter_->savedMasks.empty())
        return;
    painter_->painter.restore();
    painter_->mask = painter_->savedMasks.back();
    painter_->savedMasks.pop_back();
}

base::AffineTransform Canvas::transform() const
{
    const QTransform t = painter_->painter.worldTransform();
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

void Canvas::setTransform(const base::AffineTransform& transform)
{
    painter_->painter.setWorldTransform(qTransform(transform));
}

void Canvas::concat(const base::AffineTransform& transform)
{
    // With combine set, Qt applies the given transform before the current one, so it acts in the
    // current user space.
    painter_->painter.setWorldTransform(qTransform(transform), true);
}

void Canvas::translate(double tx, double ty)
{
    painter_->painter.translate(tx, ty);
}

void Canvas::scale(double sx, double sy)
{
    painter_->painter.scale(sx, sy);
}

void Canvas::rotate(double radians)
{
    // Qt takes degrees, and with y growing downwards a positive angle turns clockwise on screen.
    painter_->painter.rotate(radians * 180 / std::numbers::pi);
}

double Canvas::alpha() const
{
    return painter_->painter.opacity();
}

void Canvas::setAlpha(double alpha)
{
    painter_->painter.setOpacity(std::clamp(alpha, 0.0, 1.0));
}

void Canvas::setBlendMode(BlendMode mode)
{
    const auto index = std::size_t(mode);
    // A mode outside the table is ignored, and the previous mode stays.
    if (index < kCompositionModes.size())
        painter_->painter.setCompositionMode(kCompositionModes[index]);
}

void Canvas::fillRect(const base::Rect& rect, const base::Color& color)
{
    painter_->paint([&](QPainter& p) { p.fillRect(qRect(rect), qColor(color)); });
}

void Canvas::fillRect(const base::Rect& rect, const Pattern& pattern)
{
    // A pattern without an image, or whose image has no pixels, fills nothing.
    if (!pattern.image || !hasPixels(*pattern.image))
        return;
    const QBrush brush = patternBrush(*pattern.image);
    painter_->paint([&](QPainter& p) { p.fillRect(qRect(rect), brush); });
}

void Canvas::fillPath(const Path& path, FillRule rule, const base::Color& color)
{
    painter_->paint([&](QPainter& p) { p.fillPath(qPath(path, rule), qColor(color)); });
}

void Canvas::fillPath(const Path& path, FillRule rule, const Pattern& pattern)
{
    if (!pattern.image || !hasPixels(*pattern.image))
        return;
    const QBrush brush = patternBrush(*pattern.image);
    painter_->paint([&](QPainter& p) { p.fillPath(qPath(path, rule), brush); });
}

void Canvas::strokePath(const Path& path, const StrokeStyle& style)
{
    painter_->paint([&](QPainter& p) { p.strokePath(qPath(path, FillRule::NonZero), qPen(style)); });
}

void Canvas::clearRect(const base::Rect& rect)
{
    painter_->paint([&](QPainter& p) {
        p.save();
        // Source mode at full opacity replaces the pixels whatever the current mode and alpha, and
        // the save and restore give those back afterwards. Under a mask the clear still goes
        // through paint, so only the covered share is cleared.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setOpacity(1);
        p.fillRect(qRect(rect), Qt::transparent);
        p.restore();
    });
}

void Canvas::clipToRect(const base::Rect& rect)
{
    // Intersecting, so each clip narrows the one before it until restore.
    painter_->painter.setClipRect(qRect(rect), Qt::IntersectClip);
}

void Canvas::clipToPath(const Path& path, FillRule rule)
{
    painter_->painter.setClipPath(qPath(path, rule), Qt::IntersectClip);
}

void Canvas::clipToMask(const base::Rect& rect, const Image& mask)
{
    // The rectangle always clips. The mask, whose coverage already folds in any outer mask,
    // replaces the current one only when it has pixels.
    clipToRect(rect);
    if (hasPixels(mask))
        painter_->mask = painter_->maskClip(rect, mask);
}

void Canvas::drawImage(const Image& image, const base::Rect& rect)
{
    if (!hasPixels(image) || rect.isEmpty())
        return;
    const QTransform toDevice = imageToRect(image, rect) * painter_->painter.worldTransform();
    painter_->paint([&](QPainter& p) { drawPlaced(p, toQImage(*image.bitmap()), toDevice); });
}

void Canvas::drawText(const std::vector<TextLine>& lines, const Font& font, base::Point origin,
                      const base::Color& color)
{
    painter_->paint([&](QPainter& p) {
        // The font is resolved for the painter's device, and each line is drawn at the origin plus
        // its x offset, on its baseline.
        p.setFont(qtFont(font, *p.device()));
        p.setPen(qColor(color));
        for (const TextLine& line : lines)
            p.drawText(QPointF(origin.x + line.x, origin.y + line.baseline), QString::fromStdString(line.text));
    });
}

}  // namespace graphics
