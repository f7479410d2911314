// The photo library's first screen, cold: from a program start with the photo
// files out of the page cache, the time to open the library and have the first 60
// grid thumbnails, with the index a previous run left, with the index once every
// photo has its preview, and from an empty index;
// against vipsthumbnail (one command, and one per core) and ImageMagick making
// the same 60 thumbnails from the same cold files in the same run; with an index
// kept, against vips reading the 60 thumbnails vipsthumbnail stored earlier.
//
// KADRIX_BENCH_PHOTOS sets the number of photos (default 2000): distinct 12-MP
// JPEGs made once into the build tree's benchmark cache (see bench::PhotoLibrary).
// Each row's runs are interleaved with the other rows' and reported as medians.
// Kadrix keeps its thumbnails in memory, as the grid does; the peers write theirs
// as JPEG. All thumbnails are 122 pixels high (the grid's item side).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/Format.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"
#include "dispatch/Testing.h"
#include "graphics/Image.h"
#include "photos/Asset.h"
#include "photos/AssetCollection.h"
#include "photos/ImageManager.h"
#include "photos/PicturePreview.h"
#include "photos/PictureQueue.h"
#include "photos/Store.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/PhotoLibrary.h"
#include "support/StoredThumbnails.h"
#include "support/Workspace.h"

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr std::size_t kGridCount = 60;
constexpr int kRepetitions = 7;
// The picker's grid item: a third of a 375-point screen less the gaps, asked for in pixels.
constexpr double kGridSide = (375.0 - 10) / 3;

int photoCount()
{
    const char* count = std::getenv("KADRIX_BENCH_PHOTOS");
    const int asked = count ? std::atoi(count) : 2000;
    return std::max<int>(asked, int(kGridCount));
}

// Kept: as a run that showed the grid left it; Previewed: as the background
// previews leave it, with a preview of every photo; Empty: the program's first start.
enum class IndexKind { Kept, Empty, Previewed };

class Library {
public:
    static Library& shared()
    {
        static Library library;
        return library;
    }

    const bench::PhotoLibrary& photos() const { return photos_; }
    const bench::StoredThumbnails& stored() const { return stored_; }
    const std::filesystem::path& output() const { return output_; }

    // The photo files and the kept index out of the page cache; a new empty index;
    // as at a program's start, no picture work of an earlier run going on.
    void makeCold() const
    {
        photos::PictureQueue::shared().waitForForegroundJobs();
        photos_.dropFromPageCache();
        stored_.dropFromPageCache();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            for (const auto kept : {IndexKind::Kept, IndexKind::Previewed})
                bench::PhotoLibrary::dropFromPageCache(indexFile(kept).string() + suffix);
            std::filesystem::remove(indexFile(IndexKind::Empty).string() + suffix);
        }
    }

    std::filesystem::path indexFile(IndexKind kind) const
    {
        switch (kind) {
        case IndexKind::Kept:
            return workspace_.path("kept-index.sqlite");
        case IndexKind::Previewed:
            return workspace_.path("previewed-index.sqlite");
        case IndexKind::Empty:
            break;
        }
        return workspace_.path("empty-index.sqlite");
    }

    // What the program does from its start: open the library (its scan brings
    // the index in line with the folder, then previews for the photos without
    // one are made in the background), list "All Photos" newest first as soon
    // as the library knows its newest photos and ask for the first thumbnails
    // as the grid does, each answer on the main queue; done when every final
    // picture has arrived. Answers the store, whose scan may still be going on.
    std::shared_ptr<photos::Store> openAndShowFirstScreen(IndexKind kind) const
    {
        auto store = photos::Store::open(photos_.root(), indexFile(kind)).value();
        store->refresh();
        store->waitForNewestListed();
        photos::Store::setShared(store);
        std::mutex mutex;
        std::size_t finals = 0;
        const auto grid = firstGridAssets();
        for (const auto& asset : grid) {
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
                return finals == grid.size();
            },
            std::chrono::minutes(5));
        photos::Store::setShared(nullptr);
        return store;
    }

private:
    Library()
        : workspace_("photos-bench"), photos_(photoCount(), kPhotoWidth, kPhotoHeight),
          stored_(photos_, kGridCount, 122, workspace_.path("stored")), output_(workspace_.path("thumbnails"))
    {
        std::filesystem::create_directories(output_);
        // The kept index is the one an earlier run of the program left, after it had shown the grid.
        openAndShowFirstScreen(IndexKind::Kept)->waitForRefreshes();
        makePreviewedIndex();
    }

    void makePreviewedIndex() const
    {
        const auto store = photos::Store::open(photos_.root(), indexFile(IndexKind::Previewed)).value();
        store->refreshNow();
        const auto assets = store->assets();
        std::atomic<std::size_t> next = 0;
        std::vector<std::jthread> makers;
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            makers.emplace_back([&] {
                for (std::size_t k = next++; k < assets.size(); k = next++)
                    static_cast<void>(photos::loadPictureKeepingPreview(
                        *store, assets[k], [](int, int) { return photos::kPreviewSide; }));
            });
    }

    // As the picker's "All Photos": newest modified first.
    static std::vector<std::shared_ptr<photos::Asset>> firstGridAssets()
    {
        const auto roll = photos::AssetCollection::fetchAssetCollectionsWithType(
            photos::AssetCollectionType::SmartAlbum, photos::AssetCollectionSubtype::SmartAlbumUserLibrary, nullptr);
        photos::FetchOptions newestFirst;
        newestFirst.sortDescriptors = {{photos::SortKey::ModificationDate, false}};
        const auto assets = photos::Asset::fetchAssetsInAssetCollection(*roll.firstObject(), &newestFirst);
        std::vector<std::shared_ptr<photos::Asset>> grid;
        for (std::size_t i = 0; i < std::min(kGridCount, assets.count()); ++i)
            grid.push_back(assets.objectAtIndex(i));
        return grid;
    }

    bench::Workspace workspace_;
    bench::PhotoLibrary photos_;
    bench::StoredThumbnails stored_;
    std::filesystem::path output_;
};

void kadrixOpenAndIndex(benchmark::State& state)
{
    const auto& library = Library::shared();
    std::size_t indexed = 0;
    for (auto _ : state) {
        library.makeCold();
        const auto start = std::chrono::steady_clock::now();
        const auto store = photos::Store::open(library.photos().root(), library.indexFile(IndexKind::Empty)).value();
        store->refreshNow();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        indexed = store->assets().size();
    }
    state.counters["photos"] = double(indexed);
}

// Argument: the IndexKind.
void kadrixFirstScreen(benchmark::State& state)
{
    const auto& library = Library::shared();
    for (auto _ : state) {
        library.makeCold();
        const auto start = std::chrono::steady_clock::now();
        const auto store = library.openAndShowFirstScreen(IndexKind(state.range(0)));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // The next run starts with no scan of this one going on.
        store->waitForRefreshes();
    }
}

void timeColdPeer(benchmark::State& state, const std::string& command)
{
    const auto& library = Library::shared();
    bench::timeCommand(state, command, [&library] { library.makeCold(); });
}

// Argument: one command (0) or one per core (1).
void vipsThumbnails(benchmark::State& state)
{
    const auto& library = Library::shared();
    timeColdPeer(state, library.photos().vipsThumbnailCommand(kGridCount, 122, library.output(), state.range(0) != 0));
}

void magickSerial(benchmark::State& state)
{
    const auto& library = Library::shared();
    // The size hint lets the JPEG decoder scale down as it reads, as Kadrix's does.
    timeColdPeer(state, std::string(bench::kMagick) + " -define jpeg:size=326x244" +
                            library.photos().newestFileArguments(kGridCount) + " -thumbnail x122 " +
                            bench::shellQuoted((library.output() / "magick-%02d.jpg").string()));
}

void vipsStoredGrid(benchmark::State& state)
{
    timeColdPeer(state, Library::shared().stored().gridCommand());
}

void cold(benchmark::internal::Benchmark* family)
{
    bench::reportMedianOf(family->UseManualTime()->Iterations(1), kRepetitions);
}

}  // namespace

BENCHMARK(kadrixOpenAndIndex)->Apply(cold);
BENCHMARK(kadrixFirstScreen)
    ->Arg(int(IndexKind::Kept))
    ->Arg(int(IndexKind::Previewed))
    ->Arg(int(IndexKind::Empty))
    ->Apply(cold);
BENCHMARK(vipsThumbnails)->Arg(0)->Arg(1)->Apply(cold);
BENCHMARK(magickSerial)->Apply(cold);
BENCHMARK(vipsStoredGrid)->Apply(cold);

namespace {

void printComparison(const bench::CollectingReporter& reporter)
{
    // Kept indexes beside thumbnails the peer kept; an empty index beside the peers' cold decodes.
    const std::vector<bench::PeerRuns> decoding = {
        {"vipsThumbnails/0", ""}, {"vipsThumbnails/1", ""}, {"magickSerial", ""}, {"", ""}};
    const std::vector<bench::PeerRuns> stored = {{"", ""}, {"", ""}, {"", ""}, {"vipsStoredGrid", ""}};
    bench::printComparison(
        {base::format("Photo library, cold: %d distinct photos of %dx%d out of the page cache, the first %zu grid "
                      "thumbnails from the library's opening (vips: one command, and one per core; magick: one "
                      "command; vips stored: vips reading the 60 thumbnails vipsthumbnail stored earlier)",
                      photoCount(), kPhotoWidth, kPhotoHeight, kGridCount),
         {"vips", "vips -P", "magick", "vips stored"},
         {{"open and index the library", "kadrixOpenAndIndex", "", {}},
          {"first screen, the index kept", "kadrixFirstScreen/" + std::to_string(int(IndexKind::Kept)), "", stored},
          {"first screen, the index with every preview", "kadrixFirstScreen/" + std::to_string(int(IndexKind::Previewed)),
           "", stored},
          {"first screen, from an empty index", "kadrixFirstScreen/" + std::to_string(int(IndexKind::Empty)), "",
           decoding}}},
        reporter);
}

}  // namespace

int main(int argc, char** argv)
{
    // The benchmark's own library: access is not the user's to give here.
    setenv("KADRIX_PHOTOS_PERMISSION", "authorized", 1);
    const int status = bench::run(argc, argv, printComparison);
    photos::Store::setShared(nullptr);
    // No background work may outlive the statics it uses.
    dispatch::stopQueues();
    return status;
}
