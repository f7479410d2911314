#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Geometry.h"
#include "common/LibraryIdentifier.h"
#include "graphics/Image.h"
#include "photos/AssetURL.h"

namespace coreimage {
class Context;
}
namespace photos {
class Asset;
class LibraryAsset;
}  // namespace photos

// Fetches a library photo by its identifier at a pixel size, waiting for the
// library; makes the thumbnail of an assets-library photo with its stored edits.
// The fetches block their thread and never run on the main thread (they answer
// none there, with a log line). One fetch at a time per provider.
class KXImageProvider {
public:
    static std::shared_ptr<KXImageProvider> create();

    std::shared_ptr<graphics::Image> getImageWithIdentifier(const std::optional<LibraryIdentifier>& identifier,
                                                            base::Size size);
    std::shared_ptr<graphics::Image> PhotoFrameworkGetImageWithIdentifier(const LibraryIdentifier& identifier,
                                                                          base::Size size);
    std::shared_ptr<graphics::Image> ALAssetGetImageWithIdentifier(const LibraryIdentifier& identifier,
                                                                   double maxSize);

    static std::shared_ptr<photos::Asset> fetchPHAssetwithIdentifier(const LibraryIdentifier& identifier);
    static std::shared_ptr<photos::Asset> fetchPHAssetWithStringIdentifier(const std::string& identifier);
    static std::shared_ptr<photos::Asset> fetchPHAssetWithALAssetURL(const photos::AssetURL& url);

    // The photo with its stored edits, its longer side at most maxPixelSize; an
    // edit that crops or rotates gives the library's full-screen picture up to
    // 1.15 times the editor's working size. Does not wait.
    std::shared_ptr<graphics::Image> thumbnailForAsset(const std::shared_ptr<photos::LibraryAsset>& asset,
                                                       unsigned maxPixelSize);

    const std::shared_ptr<coreimage::Context>& ciContext() const { return ciContext_; }

private:
    KXImageProvider() = default;
    bool refusedOnMainThread(const char* fetch) const;

    std::shared_ptr<coreimage::Context> ciContext_;
    std::shared_ptr<graphics::Image> outputImage_;
};
