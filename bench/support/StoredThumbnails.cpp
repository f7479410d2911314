/*
 * Stores vipsthumbnail thumbnails of a library's newest photos in a folder and lists their
 * expected paths newest first. The stored files then feed a vips command that joins them into one
 * grid, and can be dropped from the page cache before that command is timed.
 */
#include "StoredThumbnails.h"

#include <cstdio>
#include <cstdlib>

#include "BenchSupport.h"
#include "PhotoLibrary.h"

namespace bench {

StoredThumbnails::StoredThumbnails(const PhotoLibrary& library, std::size_t count, int height,
                                   std::filesystem::path folder)
    : folder_(std::move(folder))
{
    std::filesystem::create_directories(folder_);
    // A failed command is only reported; the object is still built with the expected paths.
    if (std::system(library.vipsThumbnailCommand(count, height, folder_, true).c_str()) != 0)
        std::fprintf(stderr, "vipsthumbnail could not store thumbnails in %s\n", folder_.c_str());
    const auto& photos = library.files();
    // These names follow the "vips-%s.jpg" output pattern, where %s is each photo's stem. The list
    // is in the same newest-first order the command used, up to `count` entries.
    for (auto photo = photos.rbegin(); photo != photos.rend() && files_.size() < count; ++photo)
        files_.push_back(folder_ / ("vips-" + photo->stem().string() + ".jpg"));
}

std::string StoredThumbnails::gridCommand() const
{
    std::string names;
    for (const auto& file : files_)
        names += (names.empty() ? "" : " ") + file.string();
    return "vips arrayjoin " + shellQuoted(names) + " " + shellQuoted((folder_ / "grid.v").string()) + " --across 3";
}

void StoredThumbnails::dropFromPageCache() const
{
    for (const auto& file : files_)
        PhotoLibrary::dropFromPageCache(file);
}

}  // namespace bench
