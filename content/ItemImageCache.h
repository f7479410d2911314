#pragma once

#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "graphics/Image.h"

// Decoded full-size item textures (overlays, backgrounds) by file, for every
// queue: the editor and each cell of an export ask for the same texture, and
// decoding a large PNG costs far more than blending it. A hit is the file as it
// is now: an entry is used only while the file keeps its size and time of last
// change, so a package downloaded again is read anew. Bounded by pixel bytes;
// the least recently used go first.
class ItemImageCache {
public:
    // Lasting: kept for the next caller. OnePass: a pass that reads every texture
    // once (the overlay thumbnails) takes a kept one but keeps none it decodes,
    // so that it neither pushes out the textures in use nor holds the whole catalogue.
    enum class Use { Lasting, OnePass };

    static ItemImageCache& sharedInstance();

    explicit ItemImageCache(std::size_t capacityBytes);

    // The image of the file as `content::imageFromFile` reads it; none when it
    // cannot be read. Images are immutable, so callers share them.
    std::shared_ptr<graphics::Image> imageFromFile(const std::string& path, Use use = Use::Lasting);

private:
    struct Entry {
        std::string path;
        std::uintmax_t fileSize = 0;
        std::filesystem::file_time_type changed;
        std::shared_ptr<graphics::Image> image;
        std::size_t bytes = 0;
    };

    std::shared_ptr<graphics::Image> cached(const std::string& path, std::uintmax_t fileSize,
                                            std::filesystem::file_time_type changed);
    void keep(Entry entry);

    const std::size_t capacityBytes_;
    std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
    std::size_t bytes_ = 0;
};
