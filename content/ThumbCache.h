#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "graphics/Image.h"

// The previews of one tray, by item key, made from one clean thumbnail. Safe
// from any thread. Emptying it starts a new generation, and a clean thumbnail
// belongs to the generation it was set in: whoever holds a picture of it (the
// thumbnail itself or a copy made from the same photo) names that generation
// with a request. A preview is kept only while its generation is current and
// has a clean thumbnail, so a late preview of an earlier photo is never served.
class ThumbCache : public std::enable_shared_from_this<ThumbCache> {
public:
    using Maker = std::function<std::shared_ptr<graphics::Image>(const std::shared_ptr<graphics::Image>&)>;

    std::shared_ptr<graphics::Image> objectForKey(const std::string& key) const;
    // The cached preview, else one made from the image and kept when its
    // generation allows (none: never kept); the image itself when none could be
    // made (nothing kept, so the next request tries again).
    std::shared_ptr<graphics::Image> previewForKey(const std::string& key,
                                                   const std::shared_ptr<graphics::Image>& image,
                                                   std::optional<std::uint64_t> generation, const Maker& make);
    // The current generation when the image is the clean thumbnail itself.
    std::optional<std::uint64_t> generationOf(const graphics::Image* image) const;
    // Keeps the preview unless one was kept first (two makers may race for a key:
    // both then hand out the first one). Answers the kept preview; none, and
    // nothing kept, when the generation has passed or has no clean thumbnail.
    std::shared_ptr<graphics::Image> setObject(const std::string& key, std::shared_ptr<graphics::Image> preview,
                                               std::uint64_t generation);
    // Runs the fill on the global low-priority queue; `stillCurrent` answers
    // false once the cache has been emptied since the fill was started.
    using Fill = std::function<void(const std::function<bool()>& stillCurrent)>;
    void startFill(Fill fill);
    // How many fills have been started and not yet returned.
    int fillsRunning() const { return fillsRunning_.load(); }
    // Empties the cache, forgets the clean thumbnail and starts a new generation.
    void removeAllObjects();
    void setCleanThumb(std::shared_ptr<const graphics::Image> cleanThumb);
    std::uint64_t generation() const;
    std::size_t count() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<graphics::Image>> entries_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<const graphics::Image> cleanThumb_;
    std::atomic<int> fillsRunning_ = 0;
};
