/*
 * Wraps one indexed AssetRecord with the shared Store to answer the asset façade's questions about
 * type, thumbnails, representation and deletion. Both thumbnails size their decode from a 75-point
 * side times the screen scale, which falls back to 2 when the device reports no screen.
 */
#include "photos/LibraryAsset.h"

#include <algorithm>
#include <cmath>

#include "device/Device.h"
#include "photos/AssetPicture.h"
#include "photos/PicturePreview.h"
#include "photos/Store.h"

namespace photos {
namespace {

constexpr double kThumbnailPoints = 75;

double screenScale()
{
    const auto screen = device::current().screen;
    return screen ? screen->scale : 2.0;
}

}  // namespace

LibraryAsset::LibraryAsset(std::shared_ptr<Store> store, AssetRecord record)
    : store_(std::move(store)), record_(std::move(record))
{
}

AssetType LibraryAsset::type() const
{
    switch (record_.mediaType) {
    case MediaType::Image:
        return AssetType::Photo;
    case MediaType::Video:
        return AssetType::Video;
    default:
        return AssetType::Unknown;
    }
}

std::shared_ptr<graphics::Image> LibraryAsset::thumbnail() const
{
    const double scale = screenScale();
    // At scale 2 the side is lround(75 × 2) = 150 pixels.
    const int side = int(std::lround(kThumbnailPoints * scale));
    // Decoded so that its shorter side covers the square.
    const auto picture = loadPictureFromPreviewOrFile(*store_, record_, [side](int width, int height) {
        // Asks for the longer side so that the shorter one reaches side: a 4000×3000 picture at
        // side 150 gives ceil(150 × 4000 / 3000) = 200, and max(1, …) keeps a zero side from
        // dividing.
        const int shorter = std::max(1, std::min(width, height));
        return int(std::ceil(double(side) * std::max(width, height) / shorter));
    }).valueOr(nullptr);
    return centredSquare(picture, side, scale);
}

bool LibraryAsset::deleteFromLibrary(Error* error)
{
    return store_->deleteAsset(record_.uuid, error);
}

std::shared_ptr<graphics::Image> LibraryAsset::aspectRatioThumbnail() const
{
    const double scale = screenScale();
    const int side = int(std::lround(kThumbnailPoints * scale));
    const auto picture =
        loadPictureFromPreviewOrFile(*store_, record_, [side](int, int) { return side; }).valueOr(nullptr);
    // A failed load gives null, and a loaded picture takes the screen scale with Up orientation.
    return picture ? picture->withScale(scale, graphics::Orientation::Up) : nullptr;
}

std::shared_ptr<AssetRepresentation> LibraryAsset::defaultRepresentation() const
{
    return std::make_shared<AssetRepresentation>(store_, record_);
}

}  // namespace photos
