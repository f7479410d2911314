#include "content/ThumbCache.h"

#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"

std::shared_ptr<graphics::Image> ThumbCache::objectForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

std::shared_ptr<graphics::Image> ThumbCache::previewForKey(const std::string& key,
                                                           const std::shared_ptr<graphics::Image>& image,
                                                           std::optional<std::uint64_t> generation,
                                                           const Maker& make)
{
    if (auto cached = objectForKey(key))
        return cached;
    auto preview = make(image);
    if (!preview)
        return image;
    if (!generation)
        return preview;
    const auto kept = setObject(key, preview, *generation);
    return kept ? kept : preview;
}

std::optional<std::uint64_t> ThumbCache::generationOf(const graphics::Image* image) const
{
    std::lock_guard lock(mutex_);
    if (!image || image != cleanThumb_.get())
        return std::nullopt;
    return generation_;
}

std::shared_ptr<graphics::Image> ThumbCache::setObject(const std::string& key, std::shared_ptr<graphics::Image> preview,
                                                       std::uint64_t generation)
{
    std::lock_guard lock(mutex_);
    if (generation != generation_ || !cleanThumb_)
        return nullptr;
    return entries_.try_emplace(key, std::move(preview)).first->second;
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
