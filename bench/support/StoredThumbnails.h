#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

class PhotoLibrary;

// A peer's counterpart of Kadrix's kept index: the thumbnails vipsthumbnail wrote of
// the newest photos in an earlier run, read back and laid out as one grid, three
// across as the picker's (vips arrayjoin): what a viewer that keeps its thumbnails
// does for its first screen.
class StoredThumbnails {
public:
    // Writes the thumbnails, `height` pixels high, of the newest `count` photos into `folder`.
    StoredThumbnails(const PhotoLibrary& library, std::size_t count, int height, std::filesystem::path folder);

    // Reads every stored thumbnail and joins them into one picture.
    std::string gridCommand() const;
    void dropFromPageCache() const;

private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> files_;
};

}  // namespace bench
