// The picker's first screen over a library of generated 12-megapixel JPEGs: the
// time until the first 60 thumbnails are drawn, from a picker made afresh (its
// thumbnail cache empty), and thumbnails drawn per second while the grid scrolls
// on, screen after screen; beside vipsthumbnail making the same 60 thumbnails in
// the same run.
//
// KADRIX_BENCH_PHOTOS sets the number of photos (default 2000), made once in a
// temporary folder (16 distinct photos linked under many names), warm in the
// page cache for every tool. The grid is drawn offscreen at scale 2 on a
// 375 x 667 screen; a screen counts as drawn once each of its cells has its
// picture and the window has been rendered.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>

#include <benchmark/benchmark.h>

#include "app/MainStoryboard.h"
#include "base/Format.h"
#include "dispatch/Dispatch.h"
#include "library/AssetCollectionCell.h"
#include "library/KXLibraryViewController.h"
#include "photos/Store.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"
#include "ui/NavigationController.h"
#include "ui/OffscreenHost.h"
#include "ui/Storyboard.h"
#include "ui/Testing.h"
#include "ui/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr int kDistinctPhotos = 16;
constexpr std::size_t kFirstCount = 60;
constexpr std::size_t kScrolledCount = 240;

int photoCount()
{
    const char* count = std::getenv("KADRIX_BENCH_PHOTOS");
    const int asked = count ? std::atoi(count) : 2000;
    return std::max<int>(asked, int(kFirstCount + kScrolledCount));
}

class Library {
public:
    static Library& shared()
    {
        static Library library;
        return library;
    }
    const std::filesystem::path& output() const { return output_; }
    // The files of the grid's first items, in the grid's order, as shell arguments.
    std::string firstFileArguments() const { return firstFiles_; }
    void setFirstFiles(const KXLibraryViewController& picker)
    {
        if (!firstFiles_.empty())
            return;
        for (std::size_t i = 0; i < std::min(kFirstCount, picker.phLocalItems.size()); ++i)
            firstFiles_ += " '" + store_->fileOf(picker.phLocalItems[i]->record()).string() + "'";
    }

private:
    Library() : workspace_("picker-bench"), root_(workspace_.path("Pictures")), output_(workspace_.path("thumbnails"))
    {
        std::filesystem::create_directories(output_);
        bench::linkPhotoLibrary(root_, workspace_.path(""), photoCount(), kPhotoWidth, kPhotoHeight, kDistinctPhotos);
        store_ = photos::Store::open(root_, workspace_.path("index.sqlite")).value();
        store_->refreshNow();
        photos::Store::setShared(store_);
        registerMainStoryboard();
    }

    bench::Workspace workspace_;
    std::filesystem::path root_;
    std::filesystem::path output_;
    std::shared_ptr<photos::Store> store_;
    std::string firstFiles_;
};

// A fresh first screen in an offscreen window; scrolls a screen at a time.
class FirstScreen {
public:
    FirstScreen() : window_(ui::Window::create()), host_(window_)
    {
        const auto storyboard = ui::Storyboard::storyboardWithName("MainStoryboard");
        const auto navigation =
            std::static_pointer_cast<ui::NavigationController>(storyboard->instantiateInitialViewController());
        picker_ = std::static_pointer_cast<KXLibraryViewController>(navigation->topViewController());
        window_->setRootViewController(navigation);
        window_->makeKeyAndVisible();
        ui::testing::advance(0);
        grid_ = picker_->assetsCollectionView.lock();
        dispatch::testing::runMainQueueUntil([&] { return !picker_->phLocalItems.empty(); }, std::chrono::minutes(1));
    }

    const KXLibraryViewController& picker() const { return *picker_; }
    std::size_t drawn() const { return drawn_.size(); }

    // Waits until every cell on screen has its picture, renders, and moves a screen on.
    void drawScreenAndScroll()
    {
        dispatch::testing::runMainQueueUntil(
            [&] {
                grid_->layoutIfNeeded();
                for (const auto& cell : grid_->visibleCells())
                    if (!std::static_pointer_cast<AssetCollectionCell>(cell)->assetImageView.lock()->image())
                        return false;
                return true;
            },
            std::chrono::minutes(1));
        benchmark::DoNotOptimize(ui::testing::snapshot(*window_));
        for (const auto& indexPath : grid_->indexPathsForVisibleItems())
            drawn_.insert(indexPath.item);
        const base::Point offset = grid_->contentOffset();
        grid_->setContentOffset({offset.x, offset.y + grid_->bounds().height()});
    }

private:
    std::shared_ptr<ui::Window> window_;
    ui::OffscreenHost host_;
    std::shared_ptr<KXLibraryViewController> picker_;
    std::shared_ptr<ui::CollectionView> grid_;
    std::set<int> drawn_;
};

void kadrixPickerFirst60(benchmark::State& state)
{
    auto& library = Library::shared();
    double scrollingRate = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        FirstScreen screen;
        while (screen.drawn() < kFirstCount)
            screen.drawScreenAndScroll();
        const auto first = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
        library.setFirstFiles(screen.picker());
        const std::size_t before = screen.drawn();
        while (screen.drawn() < before + kScrolledCount)
            screen.drawScreenAndScroll();
        scrollingRate = double(screen.drawn() - before) / std::chrono::duration<double>(Clock::now() - first).count();
    }
    state.counters["thumbnails_per_s_scrolling"] = scrollingRate;
}

void vipsFirst60(benchmark::State& state)
{
    auto& library = Library::shared();
    if (library.firstFileArguments().empty())
        library.setFirstFiles(FirstScreen().picker());
    bench::timeCommand(state, "vipsthumbnail -s x122 -o '" + (library.output() / "vips-%s.jpg").string() + "'" +
                                  library.firstFileArguments());
}

}  // namespace

BENCHMARK(kadrixPickerFirst60)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(vipsFirst60)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

namespace {

void printComparison(const bench::CollectingReporter& reporter)
{
    bench::printComparison(
        {base::format("Picker: %d photos of %dx%d, the first %zu thumbnails drawn from a fresh picker "
                      "(vips: one command for the same files)",
                      photoCount(), kPhotoWidth, kPhotoHeight, kFirstCount),
         {"vips"},
         {{"first 60 thumbnails", "kadrixPickerFirst60", "", {{"vipsFirst60", ""}}}}},
        reporter);
}

}  // namespace

int main(int argc, char** argv)
{
    // The benchmark's own library: access is not the user's to give here.
    setenv("KADRIX_PHOTOS_PERMISSION", "authorized", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::testing::setUp();
    const int status = bench::run(argc, argv, printComparison);
    photos::Store::setShared(nullptr);
    return status;
}
