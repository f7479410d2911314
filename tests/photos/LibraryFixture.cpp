/*
 * Makes the test images and the fixture library. quadrantImage draws four colored quadrants, and
 * the JPEG and PNG helpers encode that drawing, the JPEG also getting an EXIF orientation tag.
 * makeFixtureLibrary writes nine files with staggered ages under a root, including one in each of
 * two subfolders, a text file and a dot-file. LibraryFolder pairs a Pictures root with an index
 * file in one temporary directory, and openScanned opens a Store on them and scans it at once.
 */
#include "photos/LibraryFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "graphics/Metadata.h"

namespace photostest {

std::shared_ptr<graphics::Image> quadrantImage(int width, int height, graphics::Orientation orientation)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The split is at width / 2 and height / 2, so for width 5, columns 0 and 1 are left.
            // Top-left is red, top-right green, bottom-left blue, bottom-right white; alpha is
            // always opaque.
            const bool left = x < width / 2, top = y < height / 2;
            const Rgb c = top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = std::uint8_t(c.r);
            p[1] = std::uint8_t(c.g);
            p[2] = std::uint8_t(c.b);
            p[3] = 255;
        }
    }
    return graphics::Image::create(bitmap, 1.0, orientation);
}

graphics::EncodedData quadrantJpeg(int width, int height, int exifOrientation)
{
    // The pixels are encoded upright, and the orientation is written only into the metadata, so a
    // reader has to turn them itself.
    const auto jpeg = graphics::encodeJPEG(*quadrantImage(width, height), 0.95);
    graphics::ImageMetadata metadata;
    metadata.orientation = exifOrientation;
    return *graphics::writeImageMetadata(*jpeg, metadata);
}

graphics::EncodedData quadrantPng(int width, int height)
{
    return *graphics::encodePNG(*quadrantImage(width, height));
}

graphics::EncodedData halfTransparentPng(int width, int height)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = 255;
            p[3] = 255;
        }
    return *graphics::encodePNG(*graphics::Image::create(bitmap));
}

Rgb pixelAt(const graphics::Image& image, int x, int y)
{
    const std::uint8_t* p = image.bitmap()->pixel(x, y);
    return {p[0], p[1], p[2]};
}

// Each channel may differ by at most tolerance.
bool near(Rgb actual, Rgb expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

void writeFile(const std::filesystem::path& file, const graphics::EncodedData& bytes, int ageInHours)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Backdates the modification time by ageInHours, so the files' ages set their order.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(ageInHours));
}

void makeFixtureLibrary(const std::filesystem::path& root)
{
    // Twelve bytes written as Clip.mov, which the library tests expect to be taken as a video.
    const graphics::EncodedData video{0, 0, 0, 20, 'f', 't', 'y', 'p', 'q', 't', ' ', ' '};
    const graphics::EncodedData text{'h', 'i'};
    // Ages fall from 70 hours for Up.jpg to 5 for the last two, so Up.jpg is the oldest.
    writeFile(root / "Up.jpg", quadrantJpeg(40, 30, 1), 70);
    writeFile(root / "Right.jpg", quadrantJpeg(40, 30, 6), 60);
    writeFile(root / "Drawing.png", quadrantPng(20, 20), 50);
    writeFile(root / "Clip.mov", video, 40);
    writeFile(root / "Holidays" / "Beach.jpg", quadrantJpeg(32, 24, 1), 30);
    writeFile(root / "Family" / "Party.jpg", quadrantJpeg(24, 32, 1), 20);
    writeFile(root / "Family" / "Cake.jpg", quadrantJpeg(16, 16, 3), 10);
    writeFile(root / "notes.txt", text, 5);
    writeFile(root / ".hidden.jpg", quadrantJpeg(8, 8, 1), 5);
}

// The index lies beside the Pictures root in the same temporary directory, not inside it.
LibraryFolder::LibraryFolder() : root_(directory_.path() / "Pictures"), indexFile_(directory_.path() / "index.sqlite")
{
    std::filesystem::create_directories(root_);
}

std::shared_ptr<photos::Store> LibraryFolder::openScanned() const
{
    auto store = photos::Store::open(root_, indexFile_).value();
    // Scans the folder at once, so the store already holds the fixture's files when it is
    // returned.
    store->refreshNow();
    return store;
}

}  // namespace photostest
