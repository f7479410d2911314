#include "coreimage/CroppedImage.h"

namespace coreimage {

namespace {

base::Rect croppedExtent(const base::Rect& extent, const base::Rect& rect)
{
    if (isInfinite(rect))
        return extent;
    if (isInfinite(extent))
        return rect.standardized();
    const base::Rect overlap = extent.intersection(rect);
    return overlap.isNull() ? base::Rect() : overlap;
}

}  // namespace

CroppedImage::CroppedImage(std::shared_ptr<const Image> input, const base::Rect& rect)
    : Image(croppedExtent(input->extent(), rect))
    , input_(std::move(input))
{
}

void CroppedImage::render(Tile& tile) const
{
    input_->renderInto(tile);
}

}  // namespace coreimage
