// Opening the filters tray on a 12-megapixel photo: from putting the photo in
// the editor's first cell (the clean thumbnail and the background fills start)
// and opening the tray, wide enough here to show every filter, with the
// editor's own thumbnail of the photo, until all 17 previews are drawn.
//
// The peer is one ImageMagick command doing the same job: read the photo, make
// the 140-pixel square thumbnail, and write 17 previews of it, each with the
// preset's closest operation (curves and lookups are stood in for by tone
// operations of similar cost on so small an image). Kadrix runs with the photo
// in memory and, in the second row, reading the same raw file first.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/Format.h"
#include "common/ImageUtilities.h"
#include "content/KXCacheManager.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "editor/trays/KXFiltersTray.h"
#include "graphics/Image.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"
#include "ui/OffscreenHost.h"
#include "ui/Testing.h"
#include "ui/Window.h"

namespace {

constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;  // 12 megapixels
constexpr int kFilterCount = 17;
constexpr double kCellWidth = 85;

bench::Workspace& workspace()
{
    static bench::Workspace shared("filters-tray-bench");
    return shared;
}

const std::filesystem::path& rawPhoto()
{
    return workspace().rawPhoto(kPhotoWidth, kPhotoHeight);
}

struct Screen {
    Screen()
    {
        ui::testing::setUp();
        window = ui::Window::create();
        host = std::make_unique<ui::OffscreenHost>(window);
    }
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::OffscreenHost> host;
};

Screen& screen()
{
    static Screen shared;
    return shared;
}

bool everyPreviewShown(const KXFiltersTray& tray)
{
    const auto cells = tray.topCollection()->visibleCells();
    if (int(cells.size()) < kFilterCount || !tray.loadingIndexPaths().empty())
        return false;
    for (const auto& cell : cells) {
        const auto named = std::dynamic_pointer_cast<TopTrayCellWName>(cell);
        if (!named || !named->cellImage()->image())
            return false;
    }
    return true;
}

// Puts the photo in the first cell, opens the tray and waits for every preview to be drawn.
void openTrayOn(const std::shared_ptr<graphics::Image>& photo)
{
    Screen& s = screen();
    auto& caches = KXCacheManager::sharedManager();
    caches.clearAndSetThumbWithImage(photo);
    const auto tray = KXFiltersTray::create({0, 0, kCellWidth * kFilterCount, 150});
    tray->setThumbSnapshot(ImageUtilities::thumbFromImage(photo));
    s.window->addSubview(tray);
    const bool shown = dispatch::testing::runMainQueueUntil(
        [&] {
            s.host->renderFrame();
            return everyPreviewShown(*tray);
        },
        std::chrono::seconds(60));
    s.host->renderFrame();
    tray->removeFromSuperview();
    if (!shown)
        std::fprintf(stderr, "the previews did not all arrive\n");
}

void settleFills()
{
    auto& caches = KXCacheManager::sharedManager();
    dispatch::testing::runMainQueueUntil(
        [&] { return caches.filterThumbCache()->fillsRunning() == 0 && caches.overlayThumbCache()->fillsRunning() == 0; },
        std::chrono::seconds(60));
    caches.clearThumb();
}

void kadrixInMemory(benchmark::State& state)
{
    const auto photo = graphics::Image::create(bench::readRaw(rawPhoto(), kPhotoWidth, kPhotoHeight));
    for (auto _ : state) {
        openTrayOn(photo);
        state.PauseTiming();
        settleFills();
        state.ResumeTiming();
    }
}

void kadrixFromFile(benchmark::State& state)
{
    for (auto _ : state) {
        openTrayOn(graphics::Image::create(bench::readRaw(rawPhoto(), kPhotoWidth, kPhotoHeight)));
        state.PauseTiming();
        settleFills();
        state.ResumeTiming();
    }
}

const char* const kPresetOperations[kFilterCount] = {
    "",
    "-function polynomial 1.75,-0.375",
    "-sigmoidal-contrast 3,45%",
    "-level 4%,96%,1.1",
    "-grayscale Rec709Luma -function polynomial 1.5,-0.25",
    "-sigmoidal-contrast 4,55%",
    "-modulate 100,90,105",
    "-level 0%,92%,0.9",
    "-sigmoidal-contrast 2,50%",
    "-modulate 100,110,95",
    "-morphology Convolve '3x3: -2,-1,0 -1,1,1 0,1,2'",
    "-modulate 105,85,100",
    "-modulate 95,115,100",
    "\\( +clone -gaussian-blur 0x3 \\) -compose blend -define compose:args=14 -composite",
    "-color-matrix '3x3: 0.3588 0.7044 0.1368 0.2990 0.5870 0.1140 0.2392 0.4696 0.0912'",
    "-posterize 11",
    "\\( -size 140x140 radial-gradient:white-black -level -6%,57.6% \\) -compose multiply -composite",
};

std::string magickPreviews()
{
    std::string command = base::format("%@ %@ -thumbnail 140x140^ -gravity center -extent 140x140 -write mpr:thumb +delete",
                                       bench::kMagick, bench::magickRawInput(kPhotoWidth, kPhotoHeight, rawPhoto()));
    for (int i = 0; i < kFilterCount; ++i) {
        command += base::format(" \\( mpr:thumb %@ -write %@ \\) +delete", kPresetOperations[i],
                                workspace().path(base::format("magick-preview-%d.png", i + 1)).string());
    }
    return command + " mpr:thumb null:";
}

std::vector<bench::ComparisonRow> rows()
{
    return {{"filters tray on a 12 MP photo, 17 previews drawn", "kadrix/tray", "kadrix+io/tray",
             {{"magick/previews", ""}}}};
}

}  // namespace

int main(int argc, char** argv)
{
    const auto medianOfFive = [](benchmark::internal::Benchmark* b) { bench::reportMedianOf(b, 5); };
    medianOfFive(benchmark::RegisterBenchmark("kadrix/tray", kadrixInMemory)->UseRealTime()->Iterations(3));
    medianOfFive(benchmark::RegisterBenchmark("kadrix+io/tray", kadrixFromFile)->UseRealTime()->Iterations(3));
    const std::string command = magickPreviews();
    medianOfFive(benchmark::RegisterBenchmark("magick/previews", [command](benchmark::State& state) {
                    bench::timeCommand(state, command);
                })->UseManualTime()->Iterations(1));
    return bench::run(argc, argv, [](const bench::CollectingReporter& reporter) {
        bench::printComparison({"Opening the filters tray, median of five", {"magick"}, rows()}, reporter);
    });
}
