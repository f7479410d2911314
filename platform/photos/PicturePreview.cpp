#include "photos/PicturePreview.h"

#include <algorithm>

#include "graphics/ImageCodec.h"
#include "photos/Store.h"

namespace photos {
namespace {

constexpr double kPreviewQuality = 0.85;

int longerSideOf(const graphics::Image& image)
{
    return std::max(image.pixelWidth(), image.pixelHeight());
}

// The decoder's cost hardly changes between a thumbnail's size and a preview's, both a fraction of a photo.
LongerSideFor atLeastPreviewSide(const LongerSideFor& longerSide)
{
    return [longerSide](int width, int height) {
        const int side = longerSide(width, height);
        return side > 0 && side < kPreviewSide ? kPreviewSide : side;
    };
}

// A preview smaller than a preview's side is the whole picture, and stands for it at every size.
bool isWholePicture(const graphics::Image& preview)
{
    return longerSideOf(preview) < kPreviewSide;
}

// JPEG turns transparency black: a picture with any is kept whole, as PNG; so
// is a whole picture, which stands for the photo itself.
base::Result<graphics::EncodedData> encodePreview(const graphics::Image& picture)
{
    if (isWholePicture(picture) || (picture.bitmap() && !picture.bitmap()->isOpaque()))
        return graphics::encodePNG(picture);
    return graphics::encodeJPEG(picture, kPreviewQuality);
}

// Failures that stay until the file changes; a file that could not be read, or
// a format or decoder that a later build may have, could do better later.
bool failsForTheFileItself(base::ErrorCode code)
{
    return code == base::ErrorCode::Corrupt || code == base::ErrorCode::TooLarge;
}

}  // namespace

std::shared_ptr<graphics::Image> storedPreview(const Store& store, const AssetRecord& record)
{
    const auto jpeg = store.preview(record.uuid);
    return jpeg ? graphics::decodeImage(*jpeg).valueOr(nullptr) : nullptr;
}

std::shared_ptr<graphics::Image> pictureFromPreview(const std::shared_ptr<graphics::Image>& preview,
                                                    const LongerSideFor& longerSide)
{
    if (!preview)
        return nullptr;
    if (isWholePicture(*preview)) {
        const int wanted = longerSide(preview->pixelWidth(), preview->pixelHeight());
        return wanted > 0 ? scaledToLongerSide(preview, wanted) : preview;
    }
    // Sizing never enlarges, so it is asked about a picture twice the preview's size:
    // an answer within the preview is what the photo itself would give.
    const int wanted = longerSide(preview->pixelWidth() * 2, preview->pixelHeight() * 2);
    if (wanted <= 0 || wanted > longerSideOf(*preview))
        return nullptr;
    return scaledToLongerSide(preview, wanted);
}

base::Result<std::shared_ptr<graphics::Image>> loadPictureKeepingPreview(Store& store, const AssetRecord& record,
                                                                         const LongerSideFor& longerSide)
{
    if (store.previewFailed(record.uuid))
        return base::Error::make(base::ErrorCode::Corrupt, "No picture could be made from %@ when last tried",
                                 record.path);
    auto picture = loadPicture(store, record, atLeastPreviewSide(longerSide));
    if (!picture) {
        if (failsForTheFileItself(picture.error().code))
            store.keepPreview(record, {});
        return picture;
    }
    const auto& image = *picture;
    if (longerSideOf(*image) <= kPreviewSide) {
        if (auto encoded = encodePreview(*image))
            store.keepPreview(record, std::move(*encoded));
    }
    const int wanted = longerSide(image->pixelWidth(), image->pixelHeight());
    if (wanted <= 0 || wanted >= longerSideOf(*image))
        return picture;
    return scaledToLongerSide(image, wanted);
}

base::Result<std::shared_ptr<graphics::Image>> loadPictureFromPreviewOrFile(Store& store, const AssetRecord& record,
                                                                           const LongerSideFor& longerSide)
{
    if (auto picture = pictureFromPreview(storedPreview(store, record), longerSide))
        return picture;
    return loadPictureKeepingPreview(store, record, longerSide);
}

}  // namespace photos
