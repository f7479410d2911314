#include "coreimage/Image.h"

#include <cmath>
#include <limits>

#include "coreimage/BitmapImage.h"
#include "coreimage/ColorImage.h"
#include "coreimage/CroppedImage.h"
#include "coreimage/Tile.h"
#include "coreimage/TransformedImage.h"

namespace coreimage {

namespace {

// The phone's infinite rectangle: half the largest double on each side of the origin.
constexpr double kInfiniteSize = std::numeric_limits<double>::max();
constexpr double kInfiniteOrigin = -kInfiniteSize / 2;
// Anything this wide is unbounded for every practical purpose.
constexpr double kUnbounded = 1e300;

// The same orientation with y growing downwards, as the bitmap's rows run.
base::AffineTransform downwardOrientation(graphics::Orientation orientation, double w, double h)
{
    using graphics::Orientation;
    switch (orientation) {
    case Orientation::Up:
        return {};
    case Orientation::Down:
        return {-1, 0, 0, -1, w, h};
    case Orientation::Left:
        return {0, -1, 1, 0, 0, w};
    case Orientation::Right:
        return {0, 1, -1, 0, h, 0};
    case Orientation::UpMirrored:
        return {-1, 0, 0, 1, w, 0};
    case Orientation::DownMirrored:
        return {1, 0, 0, -1, 0, h};
    case Orientation::LeftMirrored:
        return {0, 1, 1, 0, 0, 0};
    case Orientation::RightMirrored:
        return {0, -1, -1, 0, h, w};
    }
    return {};
}

// The transform that turns a stored bitmap of the given size upright.
base::AffineTransform orientationTransform(graphics::Orientation orientation, double width, double height)
{
    const double uprightHeight = graphics::swapsDimensions(orientation) ? width : height;
    const base::AffineTransform flipStored{1, 0, 0, -1, 0, height};
    const base::AffineTransform flipUpright{1, 0, 0, -1, 0, uprightHeight};
    return flipStored.concat(downwardOrientation(orientation, width, height)).concat(flipUpright);
}

}  // namespace

base::Rect infiniteRect()
{
    return {kInfiniteOrigin, kInfiniteOrigin, kInfiniteSize, kInfiniteSize};
}

bool isInfinite(const base::Rect& rect)
{
    return !rect.isNull() && (std::abs(rect.size.width) >= kUnbounded || std::abs(rect.size.height) >= kUnbounded);
}

Image::Image(const base::Rect& extent)
    : extent_(extent)
{
}

std::shared_ptr<const Image> Image::withBitmap(std::shared_ptr<const graphics::Bitmap> bitmap)
{
    if (!bitmap)
        return nullptr;
    return std::make_shared<BitmapImage>(std::move(bitmap));
}

std::shared_ptr<const Image> Image::withImage(const graphics::Image& image)
{
    auto stored = withBitmap(image.bitmap());
    return stored ? stored->orientedBy(image.orientation()) : nullptr;
}

std::shared_ptr<const Image> Image::withColor(const base::Color& color)
{
    return std::make_shared<ColorImage>(color);
}

std::shared_ptr<const Image> Image::transformedBy(const base::AffineTransform& transform) const
{
    if (transform.isIdentity())
        return shared_from_this();
    return std::make_shared<TransformedImage>(shared_from_this(), transform);
}

std::shared_ptr<const Image> Image::croppedTo(const base::Rect& rect) const
{
    if (isInfinite(rect) || (!isInfinite(extent_) && rect.contains(extent_)))
        return shared_from_this();
    return std::make_shared<CroppedImage>(shared_from_this(), rect);
}

std::shared_ptr<const Image> Image::orientedBy(graphics::Orientation orientation) const
{
    if (orientation == graphics::Orientation::Up || isInfinite(extent_))
        return shared_from_this();
    const auto toOrigin = base::AffineTransform::makeTranslation(-extent_.minX(), -extent_.minY());
    return transformedBy(toOrigin.concat(orientationTransform(orientation, extent_.width(), extent_.height())));
}

PixelRect Image::pixelExtent() const
{
    return PixelRect::covering(extent_);
}

void Image::renderInto(Tile& tile) const
{
    const PixelRect inside = tile.rect().intersection(pixelExtent());
    if (inside.isEmpty()) {
        tile.fillClear();
        return;
    }
    if (inside == tile.rect()) {
        render(tile);
        return;
    }
    Tile part(inside);
    render(part);
    tile.fillClear();
    tile.copyFrom(part);
}

}  // namespace coreimage
