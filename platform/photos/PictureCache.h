#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "base/Geometry.h"
#include "graphics/Image.h"
#include "photos/AssetRecord.h"
#include "photos/ImageRequestOptions.h"
#include "photos/PictureQueue.h"

namespace photos {

// Pictures made ahead of their requests, by asset (its file and edits as the
// asker knew them), target size and mode. Each is made once, by whoever asks
// first: its caching job, or a request that comes before the job has run; a
// later asker waits while it is being made.
class PictureCache {
public:
    using Maker = std::function<std::shared_ptr<graphics::Image>()>;

    class Slot {
    public:
        explicit Slot(Maker make) : make_(std::move(make)) {}
        std::shared_ptr<graphics::Image> picture();
        // The caching job, cancelled when the picture is no longer wanted.
        std::atomic<PictureQueue::JobID> job{0};

    private:
        std::once_flag made_;
        Maker make_;
        std::shared_ptr<graphics::Image> picture_;
    };

    // None when the picture is already kept or being made.
    std::shared_ptr<Slot> reserve(const AssetRecord& asset, base::Size target, ImageContentMode mode, Maker make);
    // What was kept, for its job to be cancelled.
    std::shared_ptr<Slot> remove(const AssetRecord& asset, base::Size target, ImageContentMode mode);
    std::vector<std::shared_ptr<Slot>> clear();
    // None when the picture is not kept.
    std::shared_ptr<Slot> lookup(const AssetRecord& asset, base::Size target, ImageContentMode mode) const;

private:
    using Key = std::tuple<std::string, std::int64_t, std::int64_t, std::string, double, double, int>;
    static Key key(const AssetRecord& asset, base::Size target, ImageContentMode mode);

    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<Slot>> pictures_;
};

}  // namespace photos
