#include "graphics/BitmapContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include <QPainter>
#include <QPainterPath>

#include "base/Log.h"
#include "graphics/QtImage.h"
#include "graphics/ScreenScale.h"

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

// The phone's miter limit of 10 is a ratio to the line width across the whole
// miter; Qt counts from the join point, half of that.
constexpr double kMiterLimit = 5;

QColor qColor(const base::Color& color)
{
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

// Maps the image's stored pixels onto the rectangle, in user space.
QTransform imageToRect(const Image& image, const base::Rect& rect)
{
    const double width = image.pixelWidth();
    const double height = image.pixelHeight();
    const bool swaps = swapsDimensions(image.orientation());
    const double uprightWidth = swaps ? height : width;
    const double uprightHeight = swaps ? width : height;
    const QRectF target = qRect(rect);
    return orientationTransform(image.orientation(), width, height)
           * QTransform::fromScale(target.width() / uprightWidth, target.height() / uprightHeight)
           * QTransform::fromTranslate(target.x(), target.y());
}

struct Placed {
    QImage image;
    QTransform toDevice;
};

// Bilinear sampling skips source pixels when shrinking; an area-averaged copy
// at the device size keeps the detail a reduced image should show.
Placed reducedForDevice(const QImage& image, const QTransform& toDevice)
{
    const bool axisAligned = (qFuzzyIsNull(toDevice.m12()) && qFuzzyIsNull(toDevice.m21()))
                             || (qFuzzyIsNull(toDevice.m11()) && qFuzzyIsNull(toDevice.m22()));
    if (!axisAligned || toDevice.type() == QTransform::TxProject)
        return {image, toDevice};
    const int width = std::max(1, int(std::lround(image.width() * std::hypot(toDevice.m11(), toDevice.m12()))));
    const int height = std::max(1, int(std::lround(image.height() * std::hypot(toDevice.m21(), toDevice.m22()))));
    if (width >= image.width() && height >= image.height())
        return {image, toDevice};
    const QImage reduced = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {reduced, QTransform::fromScale(double(image.width()) / width, double(image.height()) / height) * toDevice};
}

// How much of each mask pixel shows: luminance for an opaque mask, else alpha.
QImage maskCoverage(const Bitmap& mask)
{
    QImage coverage(mask.width(), mask.height(), QImage::Format_Alpha8);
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

// A soft clip: the share of each pixel that drawing may change.
struct MaskClip {
    QImage coverage;  // Alpha8, the size of the bitmap
    QRect bounds;     // outside it the coverage is zero
};

}  // namespace

struct BitmapContext::Painter {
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
                now[x] = uchar(old[x] + (change * share[x / 4] + (change >= 0 ? 127 : -127)) / 255);
            }
        }
    }
};

BitmapContext::BitmapContext(base::Size size, bool opaque, double scale, int pixelWidth, int pixelHeight)
    : size_(size)
    , scale_(scale)
    , opaque_(opaque)
    , bitmap_(std::make_shared<Bitmap>(pixelWidth, pixelHeight))
    , painter_(std::make_unique<Painter>())
{
    painter_->target = toWritableQImage(*bitmap_, opaque);
    if (opaque)
        painter_->target.fill(Qt::black);
    QPainter& p = painter_->painter;
    p.begin(&painter_->target);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    QPen pen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(kMiterLimit);
    p.setPen(pen);
    p.setBrush(Qt::black);
}

BitmapContext::~BitmapContext()
{
    painter_->painter.end();
}

std::shared_ptr<BitmapContext> BitmapContext::create(base::Size size, bool opaque, double scale)
{
    const double s = scale > 0 ? scale : screenScale();
    const double width = std::ceil(size.width * s);
    const double height = std::ceil(size.height * s);
    if (!(width >= 1 && height >= 1 && width <= kMaxBitmapSide && height <= kMaxBitmapSide)
        || !withinBitmapLimits(std::int64_t(width), std::int64_t(height))) {
        base::log("Cannot make a bitmap context of %@ points at scale %g", size, s);
        return nullptr;
    }
    return std::shared_ptr<BitmapContext>(new BitmapContext(size, opaque, s, int(width), int(height)));
}

std::shared_ptr<Image> BitmapContext::makeImage() const
{
    return Image::create(std::make_shared<Bitmap>(*bitmap_), scale_);
}

void BitmapContext::save()
{
    painter_->painter.save();
    painter_->savedMasks.push_back(painter_->mask);
}

void BitmapContext::restore()
{
    if (painter_->savedMasks.empty())
        return;
    painter_->painter.restore();
    painter_->mask = painter_->savedMasks.back();
    painter_->savedMasks.pop_back();
}

void BitmapContext::translate(double tx, double ty)
{
    painter_->painter.translate(tx, ty);
}

void BitmapContext::scaleBy(double sx, double sy)
{
    painter_->painter.scale(sx, sy);
}

void BitmapContext::rotate(double radians)
{
    painter_->painter.rotate(radians * 180 / std::numbers::pi);
}

void BitmapContext::concat(const base::AffineTransform& t)
{
    painter_->painter.setWorldTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
}

base::AffineTransform BitmapContext::transform() const
{
    const QTransform t = painter_->painter.worldTransform() * QTransform::fromScale(1 / scale_, 1 / scale_);
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

void BitmapContext::setFillColor(const base::Color& color)
{
    painter_->painter.setBrush(qColor(color));
}

void BitmapContext::setStrokeColor(const base::Color& color)
{
    QPen pen = painter_->painter.pen();
    pen.setColor(qColor(color));
    painter_->painter.setPen(pen);
}

void BitmapContext::setLineWidth(double width)
{
    QPen pen = painter_->painter.pen();
    pen.setWidthF(width);
    painter_->painter.setPen(pen);
}

void BitmapContext::setAlpha(double alpha)
{
    painter_->painter.setOpacity(std::clamp(alpha, 0.0, 1.0));
}

void BitmapContext::setBlendMode(BlendMode mode)
{
    const auto index = std::size_t(mode);
    if (index < kCompositionModes.size())
        painter_->painter.setCompositionMode(kCompositionModes[index]);
}

void BitmapContext::fillRect(const base::Rect& rect)
{
    painter_->paint([&](QPainter& p) { p.fillRect(qRect(rect), p.brush()); });
}

void BitmapContext::fillRect(const base::Rect& rect, const Pattern& pattern)
{
    if (!pattern.image || !pattern.image->bitmap() || pattern.image->bitmap()->isEmpty())
        return;
    const Image& tile = *pattern.image;
    QBrush brush(uprightQImage(toQImage(*tile.bitmap()), tile.orientation()));
    brush.setTransform(QTransform::fromScale(1 / tile.scale(), 1 / tile.scale()));
    painter_->paint([&](QPainter& p) { p.fillRect(qRect(rect), brush); });
}

void BitmapContext::strokeRect(const base::Rect& rect)
{
    strokePath(Path::rect(rect));
}

void BitmapContext::clearRect(const base::Rect& rect)
{
    painter_->paint([&](QPainter& p) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setOpacity(1);
        p.fillRect(qRect(rect), Qt::transparent);
        p.restore();
    });
}

void BitmapContext::fillPath(const Path& path, FillRule rule)
{
    painter_->paint([&](QPainter& p) { p.fillPath(qPath(path, rule), p.brush()); });
}

void BitmapContext::strokePath(const Path& path)
{
    painter_->paint([&](QPainter& p) { p.strokePath(qPath(path, FillRule::NonZero), p.pen()); });
}

void BitmapContext::clipToRect(const base::Rect& rect)
{
    painter_->painter.setClipRect(qRect(rect), Qt::IntersectClip);
}

void BitmapContext::clipToPath(const Path& path, FillRule rule)
{
    painter_->painter.setClipPath(qPath(path, rule), Qt::IntersectClip);
}

void BitmapContext::clipToMask(const base::Rect& rect, const Image& mask)
{
    QPainter& p = painter_->painter;
    p.setClipRect(qRect(rect), Qt::IntersectClip);
    if (!mask.bitmap() || mask.bitmap()->isEmpty())
        return;

    auto clip = std::make_shared<MaskClip>();
    clip->coverage = QImage(painter_->target.size(), QImage::Format_Alpha8);
    clip->coverage.fill(0);
    QPainter coveragePainter(&clip->coverage);
    coveragePainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const Placed placed = reducedForDevice(maskCoverage(*mask.bitmap()), imageToRect(mask, rect) * p.worldTransform());
    coveragePainter.setTransform(placed.toDevice);
    coveragePainter.drawImage(QPointF(0, 0), placed.image);
    coveragePainter.end();

    clip->bounds = p.worldTransform().mapRect(qRect(rect)).toAlignedRect().intersected(painter_->target.rect());
    if (const auto& outer = painter_->mask) {
        clip->bounds = clip->bounds.intersected(outer->bounds);
        const QRect& r = clip->bounds;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uchar* share = clip->coverage.scanLine(y);
            const uchar* outerShare = outer->coverage.constScanLine(y);
            for (int x = r.left(); x <= r.right(); ++x)
                share[x] = uchar((share[x] * outerShare[x] + 127) / 255);
        }
    }
    painter_->mask = std::move(clip);
}

void BitmapContext::drawImage(const Image& image, const base::Rect& rect)
{
    if (!image.bitmap() || image.bitmap()->isEmpty())
        return;
    QPainter& p = painter_->painter;
    const Placed placed = reducedForDevice(toQImage(*image.bitmap()), imageToRect(image, rect) * p.worldTransform());
    painter_->paint([&](QPainter& painter) {
        const QTransform userSpace = painter.worldTransform();
        painter.setWorldTransform(placed.toDevice);
        painter.drawImage(QPointF(0, 0), placed.image);
        painter.setWorldTransform(userSpace);
    });
}

void BitmapContext::drawImage(const Image& image, const base::Rect& rect, BlendMode mode, double alpha)
{
    save();
    setBlendMode(mode);
    setAlpha(alpha);
    drawImage(image, rect);
    restore();
}

void BitmapContext::drawImage(const Image& image, base::Point point)
{
    drawImage(image, base::Rect(point, image.size()));
}

}  // namespace graphics
