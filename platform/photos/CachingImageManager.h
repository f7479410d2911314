#pragma once

#include <memory>
#include <vector>

#include "photos/ImageManager.h"

namespace photos {

class Asset;
class PictureCache;

// An image manager that makes pictures ahead of their requests, so that a grid
// scrolling over them gets each one at once: a request for a cached asset,
// target and mode answers once, with the final picture. Caching runs on the
// picture queue's caching level, below requests; a picture no longer wanted is
// not made if its work has not begun.
class CachingImageManager : public ImageManager {
public:
    static std::shared_ptr<CachingImageManager> create();

    void startCachingImagesForAssets(const std::vector<std::shared_ptr<Asset>>& assets, base::Size targetSize,
                                     ImageContentMode mode, const ImageRequestOptions* options);
    void stopCachingImagesForAssets(const std::vector<std::shared_ptr<Asset>>& assets, base::Size targetSize,
                                    ImageContentMode mode, const ImageRequestOptions* options);
    void stopCachingImagesForAllAssets();

protected:
    std::shared_ptr<const PictureCache> pictureCache() const override;

private:
    CachingImageManager();
    std::shared_ptr<PictureCache> cache_;
};

}  // namespace photos
