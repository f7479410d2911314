/*
 * Builds a folder of generated JPEG photos. They are made once into a per-size cache folder and
 * exposed through a per-count folder of hard links to the cached files. Callers then read the file
 * list, build shell argument strings and vipsthumbnail commands from the newest files, and can
 * evict the files from the page cache between timed runs. The constructor must finish before the
 * other methods are called, because it fills the file list they all read.
 */
#include "PhotoLibrary.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "synthetic/SyntheticPhoto.h"

namespace bench {
namespace {

constexpr time_t kOldestPhotoTime = 1'600'000'000;

std::filesystem::path cacheFolder(int width, int height)
{
    // Each width by height gets its own cache folder, so photos of different sizes never mix.
    return std::filesystem::path(KADRIX_BENCH_CACHE) / ("photos-" + std::to_string(width) + "x" + std::to_string(height));
}

std::string photoName(int number)
{
    char name[32];
    // Five zero-padded digits, so 42 gives "IMG_00042.JPG" and the names sort in number order.
    std::snprintf(name, sizeof name, "IMG_%05d.JPG", number);
    return name;
}

// Written under a temporary name first, so that a run stopped half way leaves no half photo in the cache.
void makePhoto(const std::filesystem::path& file, int number, int width, int height)
{
    // The photo number is the seed, so the same number gives the same picture in every run.
    const auto photo = graphics::Image::create(synthetic::photoLike(width, height, {.seed = number}));
    const auto jpeg = graphics::encodeJPEG(*photo, 0.9);
    const std::filesystem::path partial = file.string() + ".partial";
    writeBytes(partial, jpeg->data(), jpeg->size());
    // Each photo is one second newer than the photo before it in number order. The time is set
    // before the rename, so the final name never appears with the wrong time.
    const timespec modified{kOldestPhotoTime + number, 0};
    const timespec times[2] = {modified, modified};
    utimensat(AT_FDCWD, partial.c_str(), times, 0);
    std::filesystem::rename(partial, file);
}

}  // namespace

// Example: 100 photos of 4000x3000 link from "photos-4000x3000" into the sibling folder
// "photos-4000x3000-first-100". Hard links need both folders on one file system, which these
// sibling folders share.
PhotoLibrary::PhotoLibrary(int count, int width, int height)
    : root_(cacheFolder(width, height).string() + "-first-" + std::to_string(count))
{
    const std::filesystem::path made = cacheFolder(width, height);
    std::filesystem::create_directories(made);
    std::vector<int> missing;
    for (int number = 0; number < count; ++number) {
        if (!std::filesystem::exists(made / photoName(number)))
            missing.push_back(number);
    }
    if (!missing.empty()) {
        std::fprintf(stderr, "Making %zu of %d distinct photos of %dx%d in %s (kept for later runs)...\n",
                     missing.size(), count, width, height, made.c_str());
        // Each thread takes the next unclaimed index from the shared counter until the list runs
        // out, so no photo is made twice. The jthreads join when `makers` leaves scope at the end
        // of this block, so every photo exists before the links below are made.
        // hardware_concurrency may return 0, hence the floor of one thread.
        std::atomic<std::size_t> next = 0;
        std::vector<std::jthread> makers;
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            makers.emplace_back([&] {
                for (std::size_t m = next++; m < missing.size(); m = next++)
                    makePhoto(made / photoName(missing[m]), missing[m], width, height);
            });
    }
    // The cache may hold more photos than asked for: the library is the first `count`
    // alone, linked (the same files, so dropping them from the page cache drops both).
    std::filesystem::remove_all(root_);
    // The folder is cleared first, so links left by an earlier run cannot remain beside this run's
    // photos.
    std::filesystem::create_directories(root_);
    for (int number = 0; number < count; ++number) {
        files_.push_back(root_ / photoName(number));
        std::filesystem::create_hard_link(made / photoName(number), files_.back());
    }
}

std::string PhotoLibrary::newestFileArguments(std::size_t count) const
{
    std::string arguments;
    // The loop walks the files backwards, so the highest number (the newest) comes first. It stops
    // when the files run out, so a count larger than the library just gives every file, and a
    // count of 0 gives an empty string. Each argument carries its own leading space, so the result
    // appends directly to a command.
    for (auto it = files_.rbegin(); it != files_.rend() && count > 0; ++it, --count)
        arguments += " " + shellQuoted(it->string());
    return arguments;
}

std::string PhotoLibrary::vipsThumbnailCommand(std::size_t count, int height, const std::filesystem::path& output,
                                               bool onePerCore) const
{
    // "-s x<height>" fixes only the height. vipsthumbnail replaces %s with each input's base name,
    // which is how StoredThumbnails predicts the output names.
    const std::string vips =
        "vipsthumbnail -s x" + std::to_string(height) + " -o " + shellQuoted((output / "vips-%s.jpg").string());
    if (!onePerCore)
        return vips + newestFileArguments(count);
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // The share is count divided by cores, rounded up: 1000 photos on 8 cores gives 125 per
    // vipsthumbnail process. 10 photos on 8 cores gives shares of 2, so only 5 processes run.
    const std::size_t share = (count + cores - 1) / cores;
    // printf ends each name with NUL and xargs -0 splits on NUL, so names containing spaces stay
    // whole.
    return "printf '%s\\0'" + newestFileArguments(count) + " | xargs -0 -P " + std::to_string(cores) + " -n " +
           std::to_string(share) + " " + vips;
}

void PhotoLibrary::dropFromPageCache() const
{
    for (const auto& file : files_)
        dropFromPageCache(file);
}

void PhotoLibrary::dropFromPageCache(const std::filesystem::path& file)
{
    // A file that cannot be opened is skipped silently.
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    // Pages not yet written back cannot be dropped.
    fdatasync(fd);
    // Offset 0 with length 0 covers the whole file.
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

}  // namespace bench
