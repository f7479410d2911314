#pragma once

#include <memory>

#include "base/Geometry.h"
#include "photos/AssetPicture.h"
#include "photos/ImageRequestOptions.h"

namespace photos {

class Asset;
class PictureCache;

// A target with a negative side asks for the whole picture.
inline const base::Size kImageManagerMaximumSize{-1, -1};

// Makes pictures of assets at a target size in pixels: aspect fit inside the
// target, or aspect fill covering it (not cropped), never enlarged. Pictures
// are upright with the stored edits rendered; a video gives its still.
// Asynchronous answers arrive on the main queue, made on the picture queue at
// request level, newest request first; synchronous ones on the caller's thread
// before the request returns. Without access, or for an asset
// that is gone, the answer is no image with an error.
class ImageManager {
public:
    static ImageManager& defaultManager();
    virtual ~ImageManager() = default;

    // kInvalidImageRequestID for a synchronous request (answered already) or one without a handler.
    ImageRequestID requestImageForAsset(const std::shared_ptr<Asset>& asset, base::Size targetSize,
                                        ImageContentMode mode, const ImageRequestOptions* options,
                                        ImageResultHandler handler);
    // No answer of the request reaches its handler once this returns on the main
    // thread; a request not yet started is never made.
    void cancelImageRequest(ImageRequestID requestID);

    // The longer side a picture gets for a target and mode.
    static LongerSideFor sizing(base::Size target, ImageContentMode mode, ImageRequestOptions::ResizeMode resize);

protected:
    ImageManager() = default;
    // Pictures made ahead of requests; none for the plain manager.
    virtual std::shared_ptr<const PictureCache> pictureCache() const { return nullptr; }
};

}  // namespace photos
