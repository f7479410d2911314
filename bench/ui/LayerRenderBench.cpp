// The export's kind of render: a 3072 x 3072 opaque layer tree of nine photos,
// each fitted into its cell, scaled and turned, and cut to the cell, against
// ImageMagick compositing the same photos the same way (bilinear resize, rotate,
// cut, composite) in the same run.
//
// The layer tree draws from decoded photos in memory; ImageMagick reads them
// from raw RGBA files and writes the result to one, and also pays for starting a
// process: its no-op row (reading the photos and writing a white canvas)
// measures that, and the table gives the ratio with and without it.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "ui/Layer.h"
#include "ui/Renderer.h"

namespace {

const char* const kMagick = "convert-im6.q16";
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

// Smooth light, a disc and fine grain, opaque, different for every cell.
std::shared_ptr<graphics::Bitmap> photoLike(int seed)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(kPhotoWidth, kPhotoHeight);
    std::uint32_t state = 12345u + std::uint32_t(seed) * 7919u;
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            const double u = double(x) / kPhotoWidth, v = double(y) / kPhotoHeight;
            const bool disc = (u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4) < 0.04;
            double rgb[3] = {0.3 + 0.4 * v, 0.4 + 0.3 * std::sin(6 * u + seed), 0.7 - 0.4 * v};
            if (disc)
                rgb[0] = 0.9, rgb[1] = 0.55, rgb[2] = 0.2;
            std::uint8_t* p = bitmap->pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                const double grain = (double(state & 0xff) - 127.5) / 255.0 * 0.06;
                p[c] = std::uint8_t(std::lround(std::clamp(rgb[c] + grain, 0.0, 1.0) * 255));
            }
            p[3] = 255;
        }
    }
    return bitmap;
}

class Workspace {
public:
    static Workspace& shared()
    {
        static Workspace workspace;
        return workspace;
    }

    const std::vector<std::shared_ptr<graphics::Bitmap>>& photos() const { return photos_; }
    std::filesystem::path photoFile(int cell) const { return directory_ / ("photo-" + std::to_string(cell) + ".rgba"); }
    std::filesystem::path output() const { return directory_ / "magick-out.rgba"; }

    ~Workspace() { std::filesystem::remove_all(directory_); }

private:
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "layer-render-bench-XXXXXX").string();
        directory_ = mkdtemp(pattern.data());
        for (int cell = 0; cell < kCells; ++cell) {
            photos_.push_back(photoLike(cell));
            std::ofstream(photoFile(cell), std::ios::binary)
                .write(reinterpret_cast<const char*>(photos_.back()->data()), std::streamsize(photos_.back()->byteCount()));
        }
    }

    std::filesystem::path directory_;
    std::vector<std::shared_ptr<graphics::Bitmap>> photos_;
};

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
        photo->setContents(graphics::Image::create(Workspace::shared().photos()[std::size_t(cell)]));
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

void runCommand(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (status != 0) {
            state.SkipWithError((std::string(kMagick) + " failed").c_str());
            return;
        }
    }
}

std::string photoInput(int cell)
{
    return "-size " + std::to_string(kPhotoWidth) + "x" + std::to_string(kPhotoHeight) + " -depth 8 rgba:" +
           Workspace::shared().photoFile(cell).string();
}

std::string magickCommand(bool compose)
{
    const int fitted = kCell;  // the photo is wider than high: it fits the cell's width
    const int zoomedWidth = int(std::lround(fitted * kZoom));
    std::string command = std::string(kMagick) + " -size " + std::to_string(kExport) + "x" + std::to_string(kExport) +
                          " xc:white";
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
    return command + " -alpha off -depth 8 rgba:" + Workspace::shared().output().string();
}

void magickComposite(benchmark::State& state)
{
    runCommand(state, magickCommand(true));
}

void magickNoOp(benchmark::State& state)
{
    runCommand(state, magickCommand(false));
}

BENCHMARK(kadrixLayerTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(magickComposite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(magickNoOp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Keeps each row's time (milliseconds) for the comparison.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    std::map<std::string, double> milliseconds;
};

void printComparison(const CollectingReporter& reporter)
{
    const auto find = [&](const char* name) {
        const auto it = reporter.milliseconds.find(name);
        return it == reporter.milliseconds.end() ? NAN : it->second;
    };
    const double ours = find("kadrixLayerTree"), theirs = find("magickComposite"), overhead = find("magickNoOp");
    std::printf("\n3072 x 3072 opaque render of 9 transformed, clipped photos, times in ms\n");
    std::printf("%12s %12s %14s %10s %11s\n", "kadrix", "magick", "magick no-op", "whole job", "processing");
    std::printf("%12.1f %12.1f %14.1f %9.1fx %10.1fx\n", ours, theirs, overhead, theirs / ours,
                (theirs - overhead) / ours);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printComparison(reporter);
    benchmark::Shutdown();
    return 0;
}
