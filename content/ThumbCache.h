#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "graphics/Image.h"

// The previews of one tray, by item key, made from one clean thumbnail. Safe
// from any thread. Emptying it starts a new generation; a preview is kept only
// when it was made from the current clean thumbnail within the generation it
// was started in, so a late preview of an earlier photo is never served.
class ThumbCache : public std::enable_shared_from_this<ThumbCache> {
public:
    using Maker = std::function<std::shared_ptr<graphics::Image>(const std::shared_ptr<graphics::Image>&)>;

    std::shared_ptr<graphics::Image> objectForKey(const std::string& key) const;
    // The cached preview, else one made from the image and kept when allowed;
    // the image itself when none could be made (nothing kept, so the next request tries again).
    std::shared_ptr<graphics::Image> previewForKey(const std::string& key,
                                                   const std::shared_ptr<graphics::Image>& image, const Maker& make);
    // False (and nothing kept) when the generation, read before the preview was
    // made, has passed, or the preview was not made from the current clean thumbnail.
    bool setObject(const std::string& key, std::shared_ptr<graphics::Image> preview, const graphics::Image* madeFrom,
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
