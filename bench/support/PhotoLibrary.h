#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// A library of distinct generated JPEG photos (each its own picture, no file
// shared under two names), made once into the build tree's benchmark cache and
// kept between runs, since thousands of 12-megapixel photos take minutes to make.
// IMG_00000.JPG is the oldest; each later file is modified a second after the one
// before, so "newest first" is the reverse of the names. The library's folder holds
// the first `count` photos of the cache and nothing else.
class PhotoLibrary {
public:
    // Makes the photos missing from the cache, several at a time.
    PhotoLibrary(int count, int width, int height);

    const std::filesystem::path& root() const { return root_; }
    const std::vector<std::filesystem::path>& files() const { return files_; }
    // The newest `count` files, newest first, as shell arguments.
    std::string newestFileArguments(std::size_t count) const;
    // vipsthumbnail making thumbnails `height` pixels high of the newest `count`
    // files into `output`: one command, or one per core each given a share.
    std::string vipsThumbnailCommand(std::size_t count, int height, const std::filesystem::path& output,
                                     bool onePerCore) const;

    // Drops the files from the page cache, so that the next read comes from the
    // disk as after a restart. Needs no privilege (posix_fadvise).
    void dropFromPageCache() const;
    static void dropFromPageCache(const std::filesystem::path& file);

private:
    std::filesystem::path root_;
    std::vector<std::filesystem::path> files_;
};

}  // namespace bench
