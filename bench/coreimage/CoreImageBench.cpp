// The adjustment chain (colour controls, then luminance sharpening) on photo-sized
// images, against the closest ImageMagick command on the same pixels.
//
// Both sides read the photo from a raw RGBA file and write the result to one, so
// each pays for its input and output; ImageMagick also pays for starting a
// process, which its no-op row (read and write only) measures. The table at the
// end gives both the whole-job ratio and the ratio with that overhead taken away.

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "coreimage/Context.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"
#include "graphics/Bitmap.h"

namespace {

const char* const kMagick = "convert-im6.q16";
constexpr double kSaturation = 1.2;
constexpr double kContrast = 1.1;

// Smooth light, hard-edged shapes and fine grain, opaque, like a photo.
std::shared_ptr<graphics::Bitmap> photoLike(int size)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(size, size);
    std::uint32_t state = 12345;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double u = double(x) / size, v = double(y) / size;
            const bool disc = (u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4) < 0.04;
            const bool bar = std::fmod(u * 7 + v * 3, 1.0) < 0.08;
            double rgb[3] = {0.35 + 0.4 * v, 0.45 + 0.3 * std::sin(6 * u), 0.7 - 0.4 * v};
            if (disc)
                rgb[0] = 0.9, rgb[1] = 0.55, rgb[2] = 0.2;
            if (bar)
                rgb[0] *= 0.4, rgb[1] *= 0.4, rgb[2] *= 0.4;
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

    std::filesystem::path input(int size)
    {
        const auto path = directory_ / ("photo-" + std::to_string(size) + ".rgba");
        if (!std::filesystem::exists(path)) {
            const auto bitmap = photoLike(size);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bitmap->data()), std::streamsize(bitmap->byteCount()));
        }
        return path;
    }
    std::filesystem::path output(const char* who) const { return directory_ / (std::string(who) + "-out.rgba"); }

    ~Workspace() { std::filesystem::remove_all(directory_); }

private:
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "coreimage-bench-XXXXXX").string();
        directory_ = mkdtemp(pattern.data());
    }

    std::filesystem::path directory_;
};

std::shared_ptr<graphics::Bitmap> readRaw(const std::filesystem::path& path, int size)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(size, size);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bitmap->data()), std::streamsize(bitmap->byteCount()));
    return bitmap;
}

void writeRaw(const std::filesystem::path& path, const graphics::Bitmap& bitmap)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bitmap.data()), std::streamsize(bitmap.byteCount()));
}

std::shared_ptr<graphics::Bitmap> adjusted(const coreimage::Context& context,
                                           std::shared_ptr<const graphics::Bitmap> bitmap)
{
    auto controls = coreimage::Filter::named("CIColorControls");
    controls->setValue("inputImage", coreimage::Image::withBitmap(std::move(bitmap)));
    controls->setValue("inputSaturation", kSaturation);
    controls->setValue("inputContrast", kContrast);
    auto sharpen = coreimage::Filter::named("CISharpenLuminance");  // sharpness 0.4, radius 1.69
    sharpen->setValue("inputImage", controls->outputImage());
    const auto output = sharpen->outputImage();
    return context.render(*output, output->extent());
}

void kadrixInMemory(benchmark::State& state)
{
    const int size = int(state.range(0));
    const std::shared_ptr<const graphics::Bitmap> bitmap = photoLike(size);
    const auto context = coreimage::Context::create();
    for (auto _ : state)
        benchmark::DoNotOptimize(adjusted(*context, bitmap));
}

void kadrixFileToFile(benchmark::State& state)
{
    const int size = int(state.range(0));
    const auto input = Workspace::shared().input(size);
    const auto output = Workspace::shared().output("kadrix");
    const auto context = coreimage::Context::create();
    for (auto _ : state)
        writeRaw(output, *adjusted(*context, readRaw(input, size)));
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

std::string magickCommand(int size, const std::string& operations)
{
    const std::string geometry = std::to_string(size) + "x" + std::to_string(size);
    return std::string(kMagick) + " -size " + geometry + " -depth 8 rgba:" +
           Workspace::shared().input(size).string() + " " + operations + " -depth 8 rgba:" +
           Workspace::shared().output("magick").string();
}

void magickFileToFile(benchmark::State& state)
{
    // Saturation x1.2 (-modulate), contrast slope about 1.1 (-brightness-contrast 0x6),
    // unsharp mask of deviation 1.69 and amount 0.4 on every channel.
    runCommand(state, magickCommand(int(state.range(0)),
                                    "-modulate 100,120,100 -brightness-contrast 0x6 -unsharp 0x1.69+0.4+0"));
}

void magickNoOp(benchmark::State& state)
{
    runCommand(state, magickCommand(int(state.range(0)), ""));
}

BENCHMARK(kadrixInMemory)->Arg(2048)->Arg(3072)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(kadrixFileToFile)->Arg(2048)->Arg(3072)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(magickFileToFile)->Arg(2048)->Arg(3072)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(magickNoOp)->Arg(2048)->Arg(3072)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Keeps each row's time (milliseconds) for the comparison table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                milliseconds[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
        }
    }

    std::map<std::string, std::map<std::string, double>> milliseconds;
};

void printComparison(const CollectingReporter& reporter)
{
    const auto& t = reporter.milliseconds;
    std::printf("\nAdjustment chain (colour controls + luminance sharpening), times in ms\n");
    std::printf("whole job: magick / kadrix+io; processing: (magick - magick no-op) / kadrix\n");
    std::printf("%-6s %12s %12s %12s %12s %10s %11s\n", "size", "kadrix", "kadrix+io", "magick", "magick no-op",
                "whole job", "processing");
    for (const char* size : {"2048", "3072"}) {
        const auto find = [&](const char* name) -> double {
            const auto family = t.find(name);
            if (family == t.end())
                return NAN;
            const auto row = family->second.find(size);
            return row == family->second.end() ? NAN : row->second;
        };
        const double ours = find("kadrixInMemory"), oursWithFiles = find("kadrixFileToFile");
        const double theirs = find("magickFileToFile"), overhead = find("magickNoOp");
        // Whole job against whole job; then processing alone against processing alone.
        std::printf("%-6s %12.1f %12.1f %12.1f %12.1f %9.1fx %10.1fx\n", size, ours, oursWithFiles, theirs, overhead,
                    theirs / oursWithFiles, (theirs - overhead) / ours);
    }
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
