// The export's kind of render: a 3072 x 3072 opaque layer tree of nine photos,
// each fitted into its cell, scaled and turned, and cut to the cell, against
// ImageMagick compositing the same photos the same way (bilinear resize, rotate,
// cut, composite) in the same run.
//
// The layer tree draws from decoded photos in memory; ImageMagick reads them
// from raw RGBA files and writes the result to one, and also pays for starting a
// process: its no-op row (reading the photos and writing a white canvas)
// measures that, and the table gives the ratio with and without it.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"
#include "synthetic/SyntheticPhoto.h"
#include "ui/Layer.h"
#include "ui/Renderer.h"

namespace {

constexpr int kExport = 3072;
constexpr int kGrid = 3;
constexpr int kCell = kExport / kGrid;
constexpr int kPhotoWidth = 1536;
constexpr int kPhotoHeight = 1152;
constexpr double kZoom = 1.25;
constexpr int kCells = kGrid * kGrid;

double angleOf(int cell)
{
    return 5.0 + 4.0 * cell;  // degrees, clockwise
}

bench::Workspace& workspace()
{
    static bench::Workspace shared("layer-render-bench");
    return shared;
}

// One photo per cell, each different.
const std::vector<std::shared_ptr<graphics::Bitmap>>& photos()
{
    static const auto made = [] {
        std::vector<std::shared_ptr<graphics::Bitmap>> bitmaps;
        for (int cell = 0; cell < kCells; ++cell)
            bitmaps.push_back(synthetic::photoLike(kPhotoWidth, kPhotoHeight, {.seed = cell}));
        return bitmaps;
    }();
    return made;
}

const std::filesystem::path& photoFile(int cell)
{
    return workspace().made("photo-" + std::to_string(cell) + ".rgba", [cell](const std::filesystem::path& file) {
        bench::writeRaw(file, *photos()[std::size_t(cell)]);
    });
}

// A white square with a masking cell per photo; each photo fitted whole into its
// cell, then scaled and turned about the cell's centre.
std::shared_ptr<ui::Layer> exportTree()
{
    auto root = ui::Layer::create();
    root->setFrame(base::Rect(0, 0, kExport, kExport));
    root->setBackgroundColor(base::Color::white());
    root->setOpaque(true);
    for (int cell = 0; cell < kCells; ++cell) {
        auto cellLayer = ui::Layer::create();
        cellLayer->setFrame(base::Rect(cell % kGrid * kCell, cell / kGrid * kCell, kCell, kCell));
        cellLayer->setMasksToBounds(true);
        auto photo = ui::Layer::create();
        photo->setFrame(base::Rect(0, 0, kCell, kCell));
        photo->setContentsGravity(ui::ContentsGravity::ResizeAspect);
        photo->setContents(graphics::Image::create(photos()[std::size_t(cell)]));
        photo->setTransform(base::AffineTransform::makeScale(kZoom, kZoom).rotated(angleOf(cell) * M_PI / 180));
        cellLayer->addSublayer(photo);
        root->addSublayer(cellLayer);
    }
    return root;
}

void kadrixLayerTree(benchmark::State& state)
{
    const auto tree = exportTree();
    ui::RenderOptions options;
    options.scale = 1;
    options.opaque = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::Renderer::render(*tree, options));
}

std::string photoInput(int cell)
{
    return bench::magickRawInput(kPhotoWidth, kPhotoHeight, photoFile(cell));
}

std::string magickCommand(bool compose)
{
    const int fitted = kCell;  // the photo is wider than high: it fits the cell's width
    const int zoomedWidth = int(std::lround(fitted * kZoom));
    std::string command =
        std::string(bench::kMagick) + " -size " + std::to_string(kExport) + "x" + std::to_string(kExport) + " xc:white";
    for (int cell = 0; cell < kCells; ++cell) {
        const std::string x = std::to_string(cell % kGrid * kCell), y = std::to_string(cell / kGrid * kCell);
        if (!compose) {
            command += " \\( " + photoInput(cell) + " \\) -delete 1";
            continue;
        }
        command += " \\( " + photoInput(cell) + " -filter Triangle -resize " + std::to_string(zoomedWidth) +
                   "x -background none -rotate " + std::to_string(angleOf(cell)) + " -gravity center -extent " +
                   std::to_string(kCell) + "x" + std::to_string(kCell) + " \\) -gravity northwest -geometry +" + x +
                   "+" + y + " -composite";
    }
    return command + " -alpha off " + bench::magickRawOutput(workspace().path("magick-out.rgba"));
}

void magickComposite(benchmark::State& state)
{
    bench::timeCommand(state, magickCommand(true));
}

void magickNoOp(benchmark::State& state)
{
    bench::timeCommand(state, magickCommand(false));
}

BENCHMARK(kadrixLayerTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(magickComposite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(magickNoOp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void printComparison(const bench::CollectingReporter& reporter)
{
    bench::printComparison({"3072 x 3072 opaque render of 9 transformed, clipped photos",
                            {"magick"},
                            {{"layer tree render", "kadrixLayerTree", "", {{"magickComposite", "magickNoOp"}}}}},
                           reporter);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, printComparison);
}
