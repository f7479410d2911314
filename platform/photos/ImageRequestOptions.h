#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "graphics/Image.h"
#include "photos/Types.h"

namespace photos {

enum class ImageContentMode { AspectFit = 0, AspectFill = 1 };

// How an image request is answered (the phone's defaults when no options are given).
struct ImageRequestOptions {
    enum class DeliveryMode {
        Opportunistic,      // asynchronous: a stored preview smaller than the final picture first, then the final one
        HighQualityFormat,  // one answer, the final picture
        FastFormat,         // one answer, the quick picture
    };
    enum class ResizeMode {
        None,   // the whole picture, whatever the target
        Fast,   // fitted to the target
        Exact,  // fitted to the target exactly
    };
    DeliveryMode deliveryMode = DeliveryMode::Opportunistic;
    ResizeMode resizeMode = ResizeMode::Fast;
    // Answer on the caller's thread before the request returns, once.
    bool synchronous = false;
    // Download a photo kept only in the cloud.
    bool networkAccessAllowed = false;
};

struct ImageResultInfo {
    bool degraded = false;  // a quick picture; the final one follows
    bool inCloud = false;   // the photo is in the cloud and network access was not allowed
    std::optional<Error> error;
};

// Names an asynchronous request so that it can be cancelled; never 0 for one.
using ImageRequestID = std::int32_t;
inline constexpr ImageRequestID kInvalidImageRequestID = 0;

using ImageResultHandler = std::function<void(std::shared_ptr<graphics::Image> image, const ImageResultInfo& info)>;

}  // namespace photos
