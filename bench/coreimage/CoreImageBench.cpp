// The adjustment chain (colour controls, then luminance sharpening) on photo-sized
// images, against the closest ImageMagick command on the same pixels.
//
// Both sides read the photo from a raw RGBA file and write the result to one, so
// each pays for its input and output; ImageMagick also pays for starting a
// process, which its no-op row (read and write only) measures. The table at the
// end gives both the whole-job ratio and the ratio with that overhead taken away.

#include <string>

#include <benchmark/benchmark.h>

#include "coreimage/Context.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"
#include "graphics/Bitmap.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"
#include "synthetic/SyntheticPhoto.h"

namespace {

constexpr double kSaturation = 1.2;
constexpr double kContrast = 1.1;
const int kSizes[] = {2048, 3072};

bench::Workspace& workspace()
{
    static bench::Workspace shared("coreimage-bench");
    return shared;
}

std::shared_ptr<graphics::Bitmap> adjusted(const coreimage::Context& context,
                                           std::shared_ptr<const graphics::Bitmap> bitmap)
{
    auto controls = coreimage::Filter::named("CIColorControls").value();
    controls->setValue("inputImage", coreimage::Image::withBitmap(std::move(bitmap)));
    controls->setValue("inputSaturation", kSaturation);
    controls->setValue("inputContrast", kContrast);
    auto sharpen = coreimage::Filter::named("CISharpenLuminance").value();  // sharpness 0.4, radius 1.69
    sharpen->setValue("inputImage", controls->outputImage().value());
    const auto output = sharpen->outputImage().value();
    return context.render(*output, output->extent()).value();
}

void kadrixInMemory(benchmark::State& state)
{
    const int size = int(state.range(0));
    const std::shared_ptr<const graphics::Bitmap> bitmap = synthetic::photoLike(size, size);
    const auto context = coreimage::Context::create();
    for (auto _ : state)
        benchmark::DoNotOptimize(adjusted(*context, bitmap));
}

void kadrixFileToFile(benchmark::State& state)
{
    const int size = int(state.range(0));
    const auto input = workspace().rawPhoto(size, size);
    const auto output = workspace().path("kadrix-out.rgba");
    const auto context = coreimage::Context::create();
    for (auto _ : state)
        bench::writeRaw(output, *adjusted(*context, bench::readRaw(input, size, size)));
}

std::string magickCommand(int size, const std::string& operations)
{
    return std::string(bench::kMagick) + " " + bench::magickRawInput(size, size, workspace().rawPhoto(size, size)) +
           " " + operations + " " + bench::magickRawOutput(workspace().path("magick-out.rgba"));
}

void magickFileToFile(benchmark::State& state)
{
    // Saturation x1.2 (-modulate), contrast slope about 1.1 (-brightness-contrast 0x6),
    // unsharp mask of deviation 1.69 and amount 0.4 on every channel.
    bench::timeCommand(state, magickCommand(int(state.range(0)),
                                            "-modulate 100,120,100 -brightness-contrast 0x6 -unsharp 0x1.69+0.4+0"));
}

void magickNoOp(benchmark::State& state)
{
    bench::timeCommand(state, magickCommand(int(state.range(0)), ""));
}

BENCHMARK(kadrixInMemory)->Arg(kSizes[0])->Arg(kSizes[1])->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(kadrixFileToFile)->Arg(kSizes[0])->Arg(kSizes[1])->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(magickFileToFile)->Arg(kSizes[0])->Arg(kSizes[1])->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(magickNoOp)->Arg(kSizes[0])->Arg(kSizes[1])->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void printComparison(const bench::CollectingReporter& reporter)
{
    bench::Comparison table{"Adjustment chain (colour controls + luminance sharpening)", {"magick"}, {}};
    for (int size : kSizes) {
        const std::string s = "/" + std::to_string(size);
        table.rows.push_back({"adjustment chain (" + std::to_string(size) + ")", "kadrixInMemory" + s,
                              "kadrixFileToFile" + s, {{"magickFileToFile" + s, "magickNoOp" + s}}});
    }
    bench::printComparison(table, reporter);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, printComparison);
}
