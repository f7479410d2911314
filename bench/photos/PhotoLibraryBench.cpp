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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/Format.h"
#include "dispatch/Dispatch.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "photos/Asset.h"
#include "photos/AssetCollection.h"
#include "photos/ImageManager.h"
#include "photos/Store.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"
#include "synthetic/SyntheticPhoto.h"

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
            std::filesystem::remove(workspace_.path(std::string("bench-index.sqlite") + suffix));
        return workspace_.path("bench-index.sqlite");
    }

private:
    Library() : workspace_("photos-bench"), root_(workspace_.path("Pictures")), output_(workspace_.path("thumbnails"))
    {
        std::filesystem::create_directories(output_);
        bench::linkPhotoLibrary(root_, workspace_.path(""), photoCount(), kPhotoWidth, kPhotoHeight, kDistinctPhotos);
        store_ = photos::Store::open(root_, workspace_.path("grid-index.sqlite")).value();
        store_->refreshNow();
        photos::Store::setShared(store_);
        chooseGrid();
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

    bench::Workspace workspace_;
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
        const auto store = photos::Store::open(library.root(), library.freshIndex()).value();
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

void vipsGridThumbnails(benchmark::State& state)
{
    auto& library = Library::shared();
    bench::timeCommand(state, "vipsthumbnail -s x122 -o '" + (library.output() / "vips-%s.jpg").string() + "'" +
                   library.gridFileArguments());
}

void magickGridThumbnails(benchmark::State& state)
{
    auto& library = Library::shared();
    // The size hint lets the JPEG decoder scale down as it reads, as Kadrix's does.
    bench::timeCommand(state, std::string(bench::kMagick) + " -define jpeg:size=326x244" + library.gridFileArguments() +
                                  " -thumbnail x122 '" + (library.output() / "magick-%02d.jpg").string() + "'");
}

}  // namespace

BENCHMARK(kadrixOpenAndIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(kadrixGridThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(kadrixGridThumbnailsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(vipsGridThumbnails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(magickGridThumbnails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

namespace {

void printComparison(const bench::CollectingReporter& reporter)
{
    const std::vector<bench::PeerRuns> peers = {{"vipsGridThumbnails", ""}, {"magickGridThumbnails", ""}};
    bench::printComparison(
        {base::format("Photo library: %d photos of %dx%d, the first %zu grid thumbnails (the peers: one command each)",
                      photoCount(), kPhotoWidth, kPhotoHeight, kGridCount),
         {"vips", "magick"},
         {{"open and index the library", "kadrixOpenAndIndex", "", {}},
          {"60 grid thumbnails, as the grid asks", "kadrixGridThumbnails", "", peers},
          {"60 grid thumbnails, one thread", "kadrixGridThumbnailsOneThread", "", peers}}},
        reporter);
}

}  // namespace

int main(int argc, char** argv)
{
    // The benchmark's own library: access is not the user's to give here.
    setenv("KADRIX_PHOTOS_PERMISSION", "authorized", 1);
    const int status = bench::run(argc, argv, printComparison);
    photos::Store::setShared(nullptr);
    return status;
}
