#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "photos/Store.h"
#include "support/TemporaryDirectory.h"

namespace photostest {

// A picture whose four quadrants differ, so that a turn or a mirror shows:
// top left red, top right green, bottom left blue, bottom right white (as stored).
std::shared_ptr<graphics::Image> quadrantImage(int width, int height,
                                               graphics::Orientation orientation = graphics::Orientation::Up);
// JPEG of the quadrant picture as stored, tagged with the EXIF orientation.
graphics::EncodedData quadrantJpeg(int width, int height, int exifOrientation);
graphics::EncodedData quadrantPng(int width, int height);
// PNG whose left half is transparent and right half opaque red.
graphics::EncodedData halfTransparentPng(int width, int height);

// The colour of a bitmap pixel, alpha ignored.
struct Rgb {
    int r, g, b;
};
Rgb pixelAt(const graphics::Image& image, int x, int y);
// Each channel within `tolerance` (JPEG is lossy).
bool near(Rgb actual, Rgb expected, int tolerance = 40);
inline constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A umask for the test's time, the old one put back after.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t saved_;
};

// The permission bits of a file.
inline mode_t permissionsOf(const std::filesystem::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A file with a given age, so the library's order (oldest first) is known.
void writeFile(const std::filesystem::path& file, const graphics::EncodedData& bytes, int ageInHours);

// The fixture library, oldest first:
//   Up.jpg (40x30, up), Right.jpg (40x30 stored, orientation right), Drawing.png (20x20),
//   Clip.mov (a video), Holidays/Beach.jpg, Family/Party.jpg, Family/Cake.jpg,
// with notes.txt and .hidden.jpg that the library passes over.
void makeFixtureLibrary(const std::filesystem::path& root);
inline constexpr int kFixtureAssetCount = 7;

// A library folder and an index file of its own, removed with the object.
class LibraryFolder {
public:
    LibraryFolder();
    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& indexFile() const { return indexFile_; }
    // Opens a store over the folder and scans it.
    std::shared_ptr<photos::Store> openScanned() const;

private:
    testsupport::TemporaryDirectory directory_;
    std::filesystem::path root_;
    std::filesystem::path indexFile_;
};

}  // namespace photostest
