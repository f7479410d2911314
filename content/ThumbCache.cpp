#include "content/ThumbCache.h"

#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"

std::shared_ptr<graphics::Image> ThumbCache::objectForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

std::shared_ptr<graphics::Image>
ThumbCache::previewForKey(const std::string& key, const std::shared_ptr<graphics::Image>& image, const Maker& make)
{
    if (auto cached = objectForKey(key))
        return cached;
    const std::uint64_t startedIn = generation();
    auto preview = make(image);
    if (!preview)
        return image;
    setObject(key, preview, image.get(), startedIn);
    return preview;
}

bool ThumbCache::setObject(const std::string& key, std::shared_ptr<graphics::Image> preview,
                           const graphics::Image* madeFrom, std::uint64_t generation)
{
    std::lock_guard lock(mutex_);
    if (generation != generation_ || !cleanThumb_ || madeFrom != cleanThumb_.get())
        return false;
    entries_[key] = std::move(preview);
    return true;
}

void ThumbCache::startFill(Fill fill)
{
    const std::uint64_t startedIn = generation();
    ++fillsRunning_;
    dispatch::async(dispatch::globalQueue(dispatch::Priority::Low),
                    [self = shared_from_this(), startedIn, fill = std::move(fill)] {
                        fill([&self, startedIn] {
                            return self->generation() == startedIn && !dispatch::queuesStopping();
                        });
                        --self->fillsRunning_;
                    });
}

void ThumbCache::removeAllObjects()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
    cleanThumb_.reset();
    ++generation_;
}

void ThumbCache::setCleanThumb(std::shared_ptr<const graphics::Image> cleanThumb)
{
    std::lock_guard lock(mutex_);
    cleanThumb_ = std::move(cleanThumb);
}

std::uint64_t ThumbCache::generation() const
{
    std::lock_guard lock(mutex_);
    return generation_;
}

std::size_t ThumbCache::count() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}
