// The picker's first screen over a library of generated 12-megapixel JPEGs, cold
// (the photo files and the index out of the page cache): the time until the
// first 60 thumbnails are drawn, from a picker made afresh (its thumbnail cache
// empty) over the index an earlier run left and over an empty index, and
// thumbnails drawn per second while the grid scrolls on, screen after screen;
// beside vipsthumbnail (one command, and one per core) making the same 60
// thumbnails from the same cold files in the same run, and, with the index kept,
// beside vips reading the 60 thumbnails vipsthumbnail stored earlier. A second
// pair of rows counts from the program's start: the benchmark starts itself again
// as a new process that opens the library, builds the picker and draws its first
// screen, and reports when it is complete. The floor under those: the same process
// over an empty library, done once its window shows the picker's empty grid
// (starting the process, Qt, the window and the library's opening).
//
// KADRIX_BENCH_PHOTOS sets the number of photos (default 2000): distinct photos
// made once into the build tree's benchmark cache (see bench::PhotoLibrary). The
// grid is drawn offscreen at scale 2 on a 375 x 667 screen; a screen counts as
// drawn once each of its cells has its picture and the window has been rendered.
// Each row's runs are interleaved with the other rows' and reported as medians.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "app/MainStoryboard.h"
#include "base/Format.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"
#include "dispatch/Testing.h"
#include "graphics/BitmapAllocation.h"
#include "library/AssetCollectionCell.h"
#include "library/KXLibraryViewController.h"
#include "photos/PictureQueue.h"
#include "photos/Store.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/PhotoLibrary.h"
#include "support/StoredThumbnails.h"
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
constexpr std::size_t kFirstCount = 60;
constexpr std::size_t kScrolledCount = 240;
constexpr int kRepetitions = 5;

int photoCount()
{
    const char* count = std::getenv("KADRIX_BENCH_PHOTOS");
    const int asked = count ? std::atoi(count) : 2000;
    return std::max<int>(asked, int(kFirstCount + kScrolledCount));
}

// Every wait of the benchmark ends: one that runs out says what did not happen and
// ends the process with a failure, rather than leave the run hanging.
constexpr auto kWaitLimit = std::chrono::minutes(2);

[[noreturn]] void failBecause(const std::string& what)
{
    std::fprintf(stderr, "picker_bench: %s did not happen within %lld s\n", what.c_str(),
                 static_cast<long long>(std::chrono::seconds(kWaitLimit).count()));
    std::_Exit(EXIT_FAILURE);
}

// Runs the main queue until the condition holds.
void waitFor(const char* what, const std::function<bool()>& condition)
{
    if (!dispatch::testing::runMainQueueUntil(condition, kWaitLimit))
        failBecause(what);
}

// A wait that blocks its thread, made on a queue while the main queue runs, so
// that it too is bounded and work it waits for may still go through the main queue.
void finish(const char* what, std::function<void()> blockingWait)
{
    const auto done = std::make_shared<std::atomic<bool>>(false);
    dispatch::async(dispatch::globalQueue(dispatch::Priority::Default),
                    [done, blockingWait = std::move(blockingWait)]() mutable {
                        blockingWait();
                        blockingWait = nullptr;  // what it holds goes before the wait ends
                        *done = true;
                    });
    waitFor(what, [&done] { return done->load(); });
}

void finishScan()
{
    const auto store = photos::Store::shared();
    finish("the end of the library's scan", [shown = store.get()] { shown->waitForRefreshes(); });
}

enum class IndexKind { Kept, Empty };

// What makes the benchmark's process the program's first screen alone; then the library's folder and index.
constexpr std::string_view kFirstScreenChild = "--first-screen-of";

// As the program opens its library: the picker lists what the index knows while the scan goes on.
void openLibrary(const std::filesystem::path& root, const std::filesystem::path& index)
{
    const auto store = photos::Store::open(root, index).value();
    store->refresh();
    photos::Store::setShared(store);
}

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

    // The photo files and the kept index out of the page cache; the library
    // opened as at the program's start, with the kept index or an empty one,
    // and no picture work of an earlier run going on.
    void makeCold() const
    {
        photos::Store::setShared(nullptr);
        finish("the end of an earlier run's picture work", [] { photos::PictureQueue::shared().waitForForegroundJobs(); });
        photos_.dropFromPageCache();
        stored_.dropFromPageCache();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            bench::PhotoLibrary::dropFromPageCache(indexFile(IndexKind::Kept).string() + suffix);
            std::filesystem::remove(indexFile(IndexKind::Empty).string() + suffix);
        }
    }
    void open(IndexKind kind) const { openLibrary(photos_.root(), indexFile(kind)); }

    // The new process that shows the first screen over the library, with the index of that kind.
    std::string firstScreenCommand(IndexKind kind) const { return childCommand(photos_.root(), indexFile(kind)); }
    // The same over a library without photos.
    std::string emptyLibraryCommand() const
    {
        return childCommand(workspace_.path("empty-library"), workspace_.path("empty-library-index.sqlite"));
    }

private:
    Library();
    static std::string childCommand(const std::filesystem::path& root, const std::filesystem::path& index)
    {
        return base::format("%@ %@ %@ %@", bench::shellQuoted(std::filesystem::read_symlink("/proc/self/exe")),
                            kFirstScreenChild, bench::shellQuoted(root), bench::shellQuoted(index));
    }
    std::filesystem::path indexFile(IndexKind kind) const
    {
        return workspace_.path(kind == IndexKind::Kept ? "kept-index.sqlite" : "empty-index.sqlite");
    }

    bench::Workspace workspace_;
    bench::PhotoLibrary photos_;
    bench::StoredThumbnails stored_;
    std::filesystem::path output_;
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
        waitFor("the picker's first listing",
                [&] { return !picker_->phLocalItems.empty() || picker_->showingNoPicturesMessage; });
    }

    std::size_t drawn() const { return drawn_.size(); }

    // Screen after screen until `count` cells have been drawn, or every cell of an
    // empty library's grid. At the end of what the grid lists, the rest of the
    // library is waited for: over an empty index the picker lists the newest photos
    // first and the whole library once the scan has ended.
    void drawUntil(std::size_t count)
    {
        for (drawScreen(); drawn_.size() < count && !picker_->showingNoPicturesMessage; drawScreen()) {
            const double end = grid_->maximumContentOffset().y;
            const base::Point offset = grid_->contentOffset();
            if (offset.y >= end) {
                waitFor("the rest of the library's listing", [&] { return picker_->phLocalItems.size() > drawn_.size(); });
                grid_->layoutIfNeeded();
                continue;
            }
            grid_->setContentOffset({offset.x, std::min(end, offset.y + grid_->bounds().height())});
        }
    }

private:
    // Waits until every cell on screen has its picture and renders the window.
    void drawScreen()
    {
        waitFor("the pictures of every cell on screen", [&] {
            grid_->layoutIfNeeded();
            for (const auto& cell : grid_->visibleCells())
                if (!std::static_pointer_cast<AssetCollectionCell>(cell)->assetImageView.lock()->image())
                    return false;
            return true;
        });
        benchmark::DoNotOptimize(ui::testing::snapshot(*window_));
        for (const auto& indexPath : grid_->indexPathsForVisibleItems())
            drawn_.insert(indexPath.item);
    }

    std::shared_ptr<ui::Window> window_;
    ui::OffscreenHost host_;
    std::shared_ptr<KXLibraryViewController> picker_;
    std::shared_ptr<ui::CollectionView> grid_;
    std::set<int> drawn_;
};

// The first screen is drawn once; an empty library's is its empty grid.
void drawFirstScreen()
{
    FirstScreen screen;
    screen.drawUntil(kFirstCount);
}

// The kept index is the one an earlier run of the program left, after it had shown the grid.
Library::Library()
    : workspace_("picker-bench"), photos_(photoCount(), kPhotoWidth, kPhotoHeight),
      stored_(photos_, kFirstCount, 122, workspace_.path("stored")), output_(workspace_.path("thumbnails"))
{
    std::filesystem::create_directories(output_);
    registerMainStoryboard();
    open(IndexKind::Kept);
    drawFirstScreen();
    finishScan();
    photos::Store::setShared(nullptr);
    finish("the end of the first screen's picture work", [] { photos::PictureQueue::shared().waitForForegroundJobs(); });
}

// In the process started for it, as the program starts: the library opened, the
// picker built and its first screen drawn; prints when that was done.
int showFirstScreenAsTheProgram(const std::filesystem::path& root, const std::filesystem::path& index)
{
    // The parent reads this process's answer: whatever happens here, it is not kept waiting.
    alarm(unsigned(std::chrono::seconds(3 * kWaitLimit).count()));
    graphics::mapLargeBitmapsOnTheirOwn();
    ui::testing::setUp();
    registerMainStoryboard();
    openLibrary(root, index);
    drawFirstScreen();
    const auto done = Clock::now().time_since_epoch();
    std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(done).count()));
    std::fflush(stdout);
    // Timed and told: how this process ends is not what is measured.
    std::_Exit(0);
}

// From just before the new process is started (its shell included, as for the
// peers' commands) to its complete first screen.
void timeChild(benchmark::State& state, const std::string& command)
{
    const auto& library = Library::shared();
    for (auto _ : state) {
        library.makeCold();
        const auto start = Clock::now();
        FILE* child = popen(command.c_str(), "r");
        long long doneNs = 0;
        const bool told = child && std::fscanf(child, "%lld", &doneNs) == 1;
        if (!child || pclose(child) != 0 || !told) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        const Clock::time_point done{std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(doneNs))};
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
    }
}

// Argument: the IndexKind.
void kadrixStartToFirstScreen(benchmark::State& state)
{
    timeChild(state, Library::shared().firstScreenCommand(IndexKind(state.range(0))));
}

void kadrixStartToEmptyLibrary(benchmark::State& state)
{
    timeChild(state, Library::shared().emptyLibraryCommand());
}

// Argument: the IndexKind.
void kadrixPickerFirst60(benchmark::State& state)
{
    auto& library = Library::shared();
    double scrollingRate = 0;
    for (auto _ : state) {
        library.makeCold();
        const auto start = Clock::now();
        library.open(IndexKind(state.range(0)));
        FirstScreen screen;
        screen.drawUntil(kFirstCount);
        const auto first = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
        const std::size_t before = screen.drawn();
        screen.drawUntil(before + kScrolledCount);
        scrollingRate = double(screen.drawn() - before) / std::chrono::duration<double>(Clock::now() - first).count();
        // The next run starts with no scan of this one going on.
        finishScan();
    }
    state.counters["thumbnails_per_s_scrolling"] = scrollingRate;
}

// Argument: one command (0) or one per core (1). The picker lists the newest photos first.
void vipsFirst60(benchmark::State& state)
{
    const auto& library = Library::shared();
    bench::timeCommand(state,
                       library.photos().vipsThumbnailCommand(kFirstCount, 122, library.output(), state.range(0) != 0),
                       [&library] { library.makeCold(); });
}

void vipsStoredGrid(benchmark::State& state)
{
    const auto& library = Library::shared();
    bench::timeCommand(state, library.stored().gridCommand(), [&library] { library.makeCold(); });
}

void cold(benchmark::internal::Benchmark* family)
{
    bench::reportMedianOf(family->UseManualTime()->Iterations(1), kRepetitions);
}

}  // namespace

BENCHMARK(kadrixPickerFirst60)->Arg(int(IndexKind::Kept))->Arg(int(IndexKind::Empty))->Apply(cold);
BENCHMARK(kadrixStartToFirstScreen)->Arg(int(IndexKind::Kept))->Arg(int(IndexKind::Empty))->Apply(cold);
BENCHMARK(kadrixStartToEmptyLibrary)->Apply(cold);
BENCHMARK(vipsFirst60)->Arg(0)->Arg(1)->Apply(cold);
BENCHMARK(vipsStoredGrid)->Apply(cold);

namespace {

void printComparison(const bench::CollectingReporter& reporter)
{
    // Kept indexes beside thumbnails the peer kept; empty ones beside the peers' cold decodes.
    const std::vector<bench::PeerRuns> decoding = {{"vipsFirst60/0", ""}, {"vipsFirst60/1", ""}, {"", ""}};
    const std::vector<bench::PeerRuns> stored = {{"", ""}, {"", ""}, {"vipsStoredGrid", ""}};
    const auto row = [](const char* label, const char* benchmark, IndexKind kind,
                        const std::vector<bench::PeerRuns>& peers) {
        return bench::ComparisonRow{label, benchmark + std::to_string(int(kind)), "", peers};
    };
    bench::printComparison(
        {base::format("Picker, cold: %d distinct photos of %dx%d out of the page cache, the first %zu thumbnails "
                      "drawn (vips: one command, and one per core, for the same files; vips stored: vips reading "
                      "the thumbnails vipsthumbnail stored earlier; each peer from its process's start)",
                      photoCount(), kPhotoWidth, kPhotoHeight, kFirstCount),
         {"vips", "vips -P", "vips stored"},
         {row("from the library's opening, the index kept", "kadrixPickerFirst60/", IndexKind::Kept, stored),
          row("from the library's opening, an empty index", "kadrixPickerFirst60/", IndexKind::Empty, decoding),
          row("from the program's start, the index kept", "kadrixStartToFirstScreen/", IndexKind::Kept, stored),
          row("from the program's start, an empty index", "kadrixStartToFirstScreen/", IndexKind::Empty,
              decoding),
          {"from the program's start to an empty library's picker (the floor)", "kadrixStartToEmptyLibrary", "", {}}}},
        reporter);
}

}  // namespace

int main(int argc, char** argv)
{
    // The benchmark's own library: access is not the user's to give here.
    setenv("KADRIX_PHOTOS_PERMISSION", "authorized", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 4 && argv[1] == kFirstScreenChild)
        return showFirstScreenAsTheProgram(argv[2], argv[3]);
    ui::testing::setUp();
    const int status = bench::run(argc, argv, printComparison);
    photos::Store::setShared(nullptr);
    // No background work may outlive the statics it uses.
    dispatch::stopQueues();
    return status;
}
