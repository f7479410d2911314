#pragma once

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "base/Geometry.h"
#include "graphics/Image.h"
#include "photos/ImageRequestOptions.h"

namespace photos {

// Pictures made ahead of their requests, by asset, target size and mode. A
// request for a picture still being made waits for it instead of making it again.
class PictureCache {
public:
    using Picture = std::shared_future<std::shared_ptr<graphics::Image>>;

    // False when the picture is already kept or being made.
    bool reserve(const std::string& uuid, base::Size target, ImageContentMode mode, Picture picture);
    void remove(const std::string& uuid, base::Size target, ImageContentMode mode);
    void clear();
    // Waits while the picture is being made; none when it is not kept.
    std::shared_ptr<graphics::Image> lookup(const std::string& uuid, base::Size target, ImageContentMode mode) const;

private:
    using Key = std::tuple<std::string, double, double, int>;
    static Key key(const std::string& uuid, base::Size target, ImageContentMode mode);

    mutable std::mutex mutex_;
    std::map<Key, Picture> pictures_;
};

}  // namespace photos
