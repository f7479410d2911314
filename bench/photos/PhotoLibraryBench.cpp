// Opening and indexing a library of generated 12-megapixel JPEGs, and the first
// 60 thumbnails of the picker's grid, against vipsthumbnail and ImageMagick making
// the same 60 thumbnails in the same run.
//
// KADRIX_BENCH_PHOTOS sets the number of photos (default 2000). The library is
// made once in a temporary folder: 16 distinct photos, each linked under many
// names, so that a large library costs little disk; every tool reads the same
// files, warm in the page cache. The peers get the grid's 60 files in one
// command each and write their thumbnails as JPEG; Kadrix keeps them in memory,
// as the grid does. All thumbnails are 122 pixels high (the grid's item side).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "dispatch/Dispatch.h"
#include "graphics/ImageCodec.h"
#include "photos/Asset.h"
#include "photos/AssetCollection.h"
#include "photos/ImageManager.h"
#include "photos/Store.h"

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr int kDistinctPhotos = 16;
constexpr std::size_t kGridCount = 60;
// The picker's grid item: a third of a 375-point screen less the gaps, asked for in pixels.
constexpr double kGridSide = (375.0 - 10) / 3;

int photoCount()
{
    const char* count = std::getenv("KADRIX_BENCH_PHOTOS");
    const int asked = count ? std::atoi(count) : 2000;
    return std::max<int>(asked, int(kGridCount));
}

bool commandExists(const std::string& name)
{
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Light, shapes and grain that differ per variant, so the JPEGs are photo-sized.
std::shared_ptr<graphics::Image> photoLike(int variant)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(kPhotoWidth, kPhotoHeight);
    std::uint32_t state = 12345u + std::uint32_t(variant) * 7919u;
    const double phase = variant * 0.37;
    for (int y = 0; y < kPhotoHeight; ++y) {
        std::uint8_t* p = bitmap->row(y);
        const double v = double(y) / kPhotoHeight;
        for (int x = 0; x < kPhotoWidth; ++x, p += 4) {
            const double u = double(x) / kPhotoWidth;
            const bool bar = std::fmod(u * 7 + v * 3 + phase, 1.0) < 0.08;
            const double rgb[3] = {0.35 + 0.4 * v, 0.45 + 0.3 * std::sin(6 * u + phase), 0.7 - 0.4 * v};
            for (int c = 0; c < 3; ++c) {
                state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                const double grain = (double(state & 0xff) - 127.5) / 255.0 * 0.08;
                p[c] = std::uint8_t(std::lround(std::clamp(rgb[c] * (bar ? 0.4 : 1.0) + grain, 0.0, 1.0) * 255));
            }
            p[3] = 255;
        }
    }
    return graphics::Image::create(bitmap);
}

// The generated library, its index and the grid's first files, made on first use.
class Library {
public:
    static Library& shared()
    {
        static Library library;
        return library;
    }

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& output() const { return output_; }
    const std::shared_ptr<photos::Store>& store() const { return store_; }
    const std::vector<std::shared_ptr<photos::Asset>>& gridAssets() const { return grid_; }
    std::string gridFileArguments() const
    {
        std::string arguments;
        for (const auto& asset : grid_)
            arguments += " '" + store_->fileOf(asset->record()).string() + "'";
        return arguments;
    }
    std::filesystem::path freshIndex() const
    {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(directory_ / (std::string("bench-index.sqlite") + suffix));
        return directory_ / "bench-index.sqlite";
    }

    ~Library() { std::filesystem::remove_all(directory_); }

private:
    Library()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "photos-bench-XXXXXX").string();
        directory_ = mkdtemp(pattern.data());
        root_ = directory_ / "Pictures";
        output_ = directory_ / "thumbnails";
        std::filesystem::create_directories(root_);
        std::filesystem::create_directories(output_);
        generate();
        store_ = photos::Store::open(root_, directory_ / "grid-index.sqlite");
        store_->refreshNow();
        photos::Store::setShared(store_);
        chooseGrid();
    }

    void generate()
    {
        const int count = photoCount();
        std::fprintf(stderr, "Making %d photos of %dx%d in %s...\n", count, kPhotoWidth, kPhotoHeight, root_.c_str());
        std::vector<std::filesystem::path> sources;
        for (int variant = 0; variant < std::min(count, kDistinctPhotos); ++variant) {
            const auto jpeg = graphics::encodeJPEG(*photoLike(variant), 0.9);
            sources.push_back(directory_ / ("source-" + std::to_string(variant) + ".jpg"));
            std::ofstream(sources.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
        }
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%05d.JPG", i);
            std::filesystem::create_hard_link(sources[std::size_t(i) % sources.size()], root_ / name);
        }
    }

    // As the picker's "All Photos": newest modified first.
    void chooseGrid()
    {
        const auto roll = photos::AssetCollection::fetchAssetCollectionsWithType(
            photos::AssetCollectionType::SmartAlbum, photos::AssetCollectionSubtype::SmartAlbumUserLibrary, nullptr);
        photos::FetchOptions newestFirst;
        newestFirst.sortDescriptors = {{photos::SortKey::ModificationDate, false}};
        const auto assets = photos::Asset::fetchAssetsInAssetCollection(*roll.firstObject(), &newestFirst);
        for (std::size_t i = 0; i < std::min(kGridCount, assets.count()); ++i)
            grid_.push_back(assets.objectAtIndex(i));
    }

    std::filesystem::path directory_;
    std::filesystem::path root_;
    std::filesystem::path output_;
    std::shared_ptr<photos::Store> store_;
    std::vector<std::shared_ptr<photos::Asset>> grid_;
};

void kadrixOpenAndIndex(benchmark::State& state)
{
    auto& library = Library::shared();
    std::size_t indexed = 0;
    for (auto _ : state) {
        const auto store = photos::Store::open(library.root(), library.freshIndex());
        store->refreshNow();
        indexed = store->assets().size();
    }
    state.counters["photos"] = double(indexed);
}

// As the grid asks: no options, each answer on the main queue, a quick degraded
// picture first; done when every final picture has arrived.
void kadrixGridThumbnails(benchmark::State& state)
{
    auto& library = Library::shared();
    for (auto _ : state) {
        std::mutex mutex;
        std::size_t finals = 0;
        for (const auto& asset : library.gridAssets()) {
            photos::ImageManager::defaultManager().requestImageForAsset(
                asset, {kGridSide, kGridSide}, photos::ImageContentMode::AspectFill, nullptr,
                [&](std::shared_ptr<graphics::Image> image, const photos::ImageResultInfo& info) {
                    std::lock_guard lock(mutex);
                    finals += !info.degraded && image;
                });
        }
        dispatch::testing::runMainQueueUntil(
            [&] {
                std::lock_guard lock(mutex);
                return finals == library.gridAssets().size();
            },
            std::chrono::minutes(5));
    }
}

// One final picture at a time on one thread.
void kadrixGridThumbnailsOneThread(benchmark::State& state)
{
    auto& library = Library::shared();
    photos::ImageRequestOptions options;
    options.synchronous = true;
    options.deliveryMode = photos::ImageRequestOptions::DeliveryMode::HighQualityFormat;
    for (auto _ : state) {
        for (const auto& asset : library.gridAssets())
            photos::ImageManager::defaultManager().requestImageForAsset(
                asset, {kGridSide, kGridSide}, photos::ImageContentMode::AspectFill, &options,
                [](std::shared_ptr<graphics::Image> image, const photos::ImageResultInfo&) {
                    benchmark::DoNotOptimize(image);
                });
    }
}

void runCommand(benchmark::State& state, const std::string& tool, const std::string& command)
{
    if (!commandExists(tool)) {
        state.SkipWithError((tool + " is not installed").c_str());
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (status != 0) {
            state.SkipWithError((tool + " failed").c_str());
            return;
        }
    }
}

void vipsGridThumbnails(benchmark::State& state)
{
    auto& library = Library::shared();
    runCommand(state, "vipsthumbnail",
               "vipsthumbnail -s x122 -o '" + (library.output() / "vips-%s.jpg").string() + "'" +
                   library.gridFileArguments());
}

void magickGridThumbnails(benchmark::State& state)
{
    auto& library = Library::shared();
    // The size hint lets the JPEG decoder scale down as it reads, as Kadrix's does.
    runCommand(state, "convert-im6.q16",
               "convert-im6.q16 -define jpeg:size=326x244" + library.gridFileArguments() + " -thumbnail x122 '" +
                   (library.output() / "magick-%02d.jpg").string() + "'");
}

}  // namespace

BENCHMARK(kadrixOpenAndIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(kadrixGridThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(kadrixGridThumbnailsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(vipsGridThumbnails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(magickGridThumbnails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

namespace {

// Keeps each row's time (milliseconds) for the comparison table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    std::map<std::string, double> milliseconds;
};

void printComparison(const CollectingReporter& reporter)
{
    const auto time = [&](const char* name) {
        const auto it = reporter.milliseconds.find(name);
        return it == reporter.milliseconds.end() ? NAN : it->second;
    };
    std::printf("\nPhoto library: %d photos of %dx%d, the first %zu grid thumbnails (times in ms)\n", photoCount(),
                kPhotoWidth, kPhotoHeight, kGridCount);
    std::printf("%-44s %10s %16s %16s\n", "", "time", "vips / this", "magick / this");
    const auto row = [&](const char* label, const char* name, bool compare) {
        const double t = time(name);
        if (compare)
            std::printf("%-44s %10.1f %15.2fx %15.2fx\n", label, t, time("vipsGridThumbnails") / t,
                        time("magickGridThumbnails") / t);
        else
            std::printf("%-44s %10.1f\n", label, t);
    };
    row("Kadrix: open and index the library", "kadrixOpenAndIndex", false);
    row("Kadrix: 60 grid thumbnails, as the grid asks", "kadrixGridThumbnails", true);
    row("Kadrix: 60 grid thumbnails, one thread", "kadrixGridThumbnailsOneThread", true);
    row("vipsthumbnail: 60 thumbnails, one command", "vipsGridThumbnails", false);
    row("ImageMagick: 60 thumbnails, one command", "magickGridThumbnails", false);
}

}  // namespace

int main(int argc, char** argv)
{
    // The benchmark's own library: access is not the user's to give here.
    setenv("KADRIX_PHOTOS_PERMISSION", "authorized", 1);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printComparison(reporter);
    photos::Store::setShared(nullptr);
    benchmark::Shutdown();
    return 0;
}
