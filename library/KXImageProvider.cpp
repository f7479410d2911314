#include "library/KXImageProvider.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "base/Log.h"
#include "common/KXSizeCommon.h"
#include "coreimage/Context.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"
#include "coreimage/StoredEdits.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "graphics/ImageCodec.h"
#include "photos/Asset.h"
#include "photos/AssetsLibrary.h"
#include "photos/ImageManager.h"
#include "photos/LibraryAsset.h"
#include "photos/MetadataKeys.h"

namespace {

constexpr std::size_t kReadChunk = 1 << 20;

bool usesPhotosFramework()
{
    return device::current().systemVersion >= 8.0;
}

std::string storedEdits(const photos::AssetRepresentation& representation)
{
    const auto metadata = representation.metadata();
    const auto it = metadata.find(photos::kAdjustmentXMPKey);
    return it != metadata.end() && it->second.string() ? *it->second.string() : std::string();
}

// A photo without edits has no filters; edits that cannot be read count as none.
std::optional<coreimage::StoredEdits::FilterChain> editFilters(const std::string& edits, double width, double height)
{
    if (edits.empty())
        return std::nullopt;
    auto chain = coreimage::StoredEdits::parse(edits, base::Rect{0, 0, width, height});
    if (!chain)
        return std::nullopt;
    return std::move(*chain);
}

bool rotatesOrCrops(const coreimage::StoredEdits::FilterChain& filters)
{
    return std::any_of(filters.begin(), filters.end(), [](const auto& filter) {
        return filter && (filter->name() == "CIAffineTransform" || filter->name() == "CICrop");
    });
}

// The representation's bytes, read on demand as an image source reads them.
std::optional<graphics::EncodedData> representationBytes(const photos::AssetRepresentation& representation)
{
    graphics::EncodedData bytes;
    while (std::int64_t(bytes.size()) < representation.size()) {
        const std::size_t start = bytes.size();
        bytes.resize(start + std::min<std::size_t>(kReadChunk, std::size_t(representation.size()) - start));
        photos::Error error;
        const std::size_t got = representation.getBytes(bytes.data() + start, std::int64_t(start), bytes.size() - start, &error);
        if (got == 0) {
            base::log("thumbnailForAsset:maxPixelSize: got an error reading an asset: %@", error);
            return std::nullopt;
        }
        bytes.resize(start + got);
    }
    return bytes;
}

}  // namespace

std::shared_ptr<KXImageProvider> KXImageProvider::create()
{
    std::shared_ptr<KXImageProvider> provider(new KXImageProvider);
    if (!usesPhotosFramework())
        provider->ciContext_ = coreimage::Context::create();
    return provider;
}

// The library answers through the main thread: a wait there would never end.
bool KXImageProvider::refusedOnMainThread(const char* fetch) const
{
    if (!dispatch::isMainThread())
        return false;
    base::log("%@ was called on the main thread, where its wait would never end; answering nil", fetch);
    return true;
}

std::shared_ptr<graphics::Image> KXImageProvider::getImageWithIdentifier(
    const std::optional<LibraryIdentifier>& identifier, base::Size size)
{
    if (!identifier || refusedOnMainThread("getImageWithIdentifier:andSize:"))
        return nullptr;
    if (usesPhotosFramework())
        return PhotoFrameworkGetImageWithIdentifier(*identifier, size);
    return ALAssetGetImageWithIdentifier(*identifier, std::max(size.width, size.height));
}

std::shared_ptr<graphics::Image> KXImageProvider::PhotoFrameworkGetImageWithIdentifier(
    const LibraryIdentifier& identifier, base::Size size)
{
    if (refusedOnMainThread("PhotoFrameworkGetImageWithIdentifier:andSize:"))
        return nullptr;
    const auto asset = fetchPHAssetwithIdentifier(identifier);
    if (!asset)
        return nullptr;
    photos::ImageRequestOptions options;
    options.synchronous = true;
    options.networkAccessAllowed = true;
    options.deliveryMode = photos::ImageRequestOptions::DeliveryMode::HighQualityFormat;
    options.resizeMode = photos::ImageRequestOptions::ResizeMode::Exact;
    dispatch::Semaphore answered;
    outputImage_ = nullptr;
    photos::ImageManager::defaultManager().requestImageForAsset(
        asset, size, photos::ImageContentMode::AspectFit, &options,
        [this, &answered](std::shared_ptr<graphics::Image> image, const photos::ImageResultInfo&) {
            dispatch::async(dispatch::mainQueue(), [this, image, &answered] {
                outputImage_ = image;
                answered.signal();
            });
        });
    answered.wait();
    return outputImage_;
}

std::shared_ptr<graphics::Image> KXImageProvider::ALAssetGetImageWithIdentifier(const LibraryIdentifier& identifier,
                                                                                double maxSize)
{
    const auto* url = std::get_if<photos::AssetURL>(&identifier);
    if (!url || refusedOnMainThread("ALAssetGetImageWithIdentifier:andMaxSize:"))
        return nullptr;
    dispatch::Semaphore answered;
    outputImage_ = nullptr;
    photos::AssetsLibrary::create()->assetForURL(
        *url,
        [this, &answered, maxSize](const std::shared_ptr<photos::LibraryAsset>& asset) {
            outputImage_ = asset ? thumbnailForAsset(asset, unsigned(maxSize)) : nullptr;
            answered.signal();
        },
        [this, &answered](const photos::Error&) {
            outputImage_ = nullptr;
            answered.signal();
        });
    answered.wait();
    return outputImage_;
}

std::shared_ptr<photos::Asset> KXImageProvider::fetchPHAssetwithIdentifier(const LibraryIdentifier& identifier)
{
    if (const auto* local = std::get_if<std::string>(&identifier))
        return fetchPHAssetWithStringIdentifier(*local);
    return fetchPHAssetWithALAssetURL(std::get<photos::AssetURL>(identifier));
}

std::shared_ptr<photos::Asset> KXImageProvider::fetchPHAssetWithStringIdentifier(const std::string& identifier)
{
    return photos::Asset::fetchAssetsWithLocalIdentifiers({identifier}, nullptr).firstObject();
}

std::shared_ptr<photos::Asset> KXImageProvider::fetchPHAssetWithALAssetURL(const photos::AssetURL& url)
{
    return photos::Asset::fetchAssetsWithALAssetURLs({url}, nullptr).firstObject();
}

std::shared_ptr<graphics::Image> KXImageProvider::thumbnailForAsset(const std::shared_ptr<photos::LibraryAsset>& asset,
                                                                    unsigned maxPixelSize)
{
    const auto representation = asset ? asset->defaultRepresentation() : nullptr;
    if (!representation)
        return nullptr;
    const std::string edits = storedEdits(*representation);
    const base::Size dimensions = representation->dimensions();
    const auto filters = editFilters(edits, dimensions.width, dimensions.height);

    std::shared_ptr<graphics::Image> base;
    bool fullResolution = false;
    if (filters && rotatesOrCrops(*filters)) {
        // The library's full-screen picture carries the edits already.
        if (maxPixelSize <= 1.15 * KXSizeCommon::editorImageSize())
            return representation->fullScreenImage();
        base = representation->fullResolutionImage();
        fullResolution = true;
    } else if (const auto bytes = representationBytes(*representation)) {
        base = graphics::decodeThumbnail(*bytes, int(maxPixelSize)).valueOr(nullptr);
    }
    if (!base)
        return nullptr;

    if (const auto chain = editFilters(edits, base->pixelWidth(), base->pixelHeight())) {
        const auto output = coreimage::StoredEdits::apply(*chain, coreimage::Image::withImage(*base));
        if (!output || !ciContext_)
            return nullptr;
        base = ciContext_->createImage(**output, (*output)->extent()).valueOr(nullptr);
        if (!base)
            return nullptr;
    }
    if (fullResolution)
        return graphics::Image::create(base->bitmap(), representation->scale(), representation->orientation());
    return graphics::Image::create(base->bitmap());
}
