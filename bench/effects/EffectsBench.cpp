// The preset filters, the adjustment chain, decoding a 12-megapixel JPEG and
// encoding JPEG, against the closest ImageMagick command (and libvips where it
// has the operation) on the same input, in the same run.
//
// Filters and adjustments: both sides read the photo from a raw RGBA file and
// write the result to one, so each pays for its input and output; the tools
// also pay for starting a process, which their no-op rows (read and write only)
// measure. The table gives the whole-job ratio and the ratio with that overhead
// taken away (tool minus its no-op, against Kadrix in memory). Decoding and
// encoding are whole jobs on every side. A ratio above 1 means Kadrix is faster.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/Format.h"
#include "common/KXSizeCommon.h"
#include "content/Filter.h"
#include "effects/AdjustManager.h"
#include "effects/Adjustment.h"
#include "effects/ImageFilterManager.h"
#include "foundation/Bundle.h"
#include "gpu/ToneCurves.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "graphics/NamedImages.h"

namespace {

namespace fs = std::filesystem;

const char* const kMagick = "convert-im6.q16";
const int kSizes[] = {2048, 3072};
constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;  // 12 megapixels
constexpr double kJpegQuality = 0.9;

// Light falling across hills, a sun, a face-coloured disc, hard edges and grain:
// enough detail and colour that no filter meets a flat image.
std::shared_ptr<graphics::Bitmap> photoLike(int width, int height)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            const double hill = 0.62 + 0.08 * std::sin(9 * u) + 0.03 * std::sin(31 * u);
            double rgb[3];
            if (v < hill)
                rgb[0] = 0.35 + 0.3 * v, rgb[1] = 0.55 + 0.25 * v, rgb[2] = 0.9 - 0.2 * v;
            else
                rgb[0] = 0.25 + 0.2 * std::sin(40 * u * v), rgb[1] = 0.45 - 0.2 * (v - hill), rgb[2] = 0.15;
            const double sun = std::hypot(u - 0.75, v - 0.2);
            if (sun < 0.07)
                rgb[0] = 1.0, rgb[1] = 0.9, rgb[2] = 0.6;
            if (std::hypot(u - 0.3, (v - 0.6) * 1.3) < 0.12)
                rgb[0] = 0.85, rgb[1] = 0.62, rgb[2] = 0.5;
            if (std::fmod(u * 13 + v * 5, 1.0) < 0.02)
                rgb[0] *= 0.3, rgb[1] *= 0.3, rgb[2] *= 0.3;
            std::uint8_t* p = bitmap->pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                const double grain = (double(state & 0xff) - 127.5) / 255.0 * 0.05;
                p[c] = std::uint8_t(std::lround(std::clamp(rgb[c] + grain, 0.0, 1.0) * 255));
            }
            p[3] = 255;
        }
    }
    return bitmap;
}

void writeBytes(const fs::path& path, const void* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

void writeRaw(const fs::path& path, const graphics::Bitmap& bitmap)
{
    writeBytes(path, bitmap.data(), bitmap.byteCount());
}

std::shared_ptr<graphics::Bitmap> readRaw(const fs::path& path, int size)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(size, size);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bitmap->data()), std::streamsize(bitmap->byteCount()));
    return bitmap;
}

// A binary PPM of RGB triples.
void writePPM(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

bool toolExists(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Inputs made once per run, in a folder removed at the end.
class Workspace {
public:
    static Workspace& shared()
    {
        static Workspace workspace;
        return workspace;
    }

    fs::path path(const std::string& name) const { return directory_ / name; }

    const fs::path& rawPhoto(int size)
    {
        return made(base::format("photo-%d.rgba", size), [&](const fs::path& p) { writeRaw(p, *photoLike(size, size)); });
    }
    // The same photo as libvips's own format, three bands.
    const fs::path& vipsPhoto(int size)
    {
        return made(base::format("photo-%d.v", size), [&](const fs::path& p) {
            const auto four = path(base::format("photo4-%d.v", size));
            run(base::format("vips rawload %@ %@ %d %d 4 && vips extract_band %@ %@ 0 --n 3", rawPhoto(size).string(),
                             four.string(), size, size, four.string(), p.string()));
        });
    }
    const fs::path& jpegPhoto()
    {
        return made("photo-12mp.jpg", [&](const fs::path& p) {
            const auto data = graphics::encodeJPEG(*graphics::Image::create(photoLike(kPhotoWidth, kPhotoHeight)),
                                                   kJpegQuality);
            writeBytes(p, data->data(), data->size());
        });
    }
    // The curves file's tables as a 256 x 1 colour gradient for ImageMagick's -clut.
    const fs::path& curvesClut(const std::string& name)
    {
        return made(name + "-clut.ppm", [&](const fs::path& p) {
            const auto curves = gpu::ToneCurves::fromFile(foundation::Bundle::main().pathForResource(name, "acv")->string());
            std::vector<std::uint8_t> rgb;
            for (std::size_t i = 0; i < 256; ++i)
                rgb.insert(rgb.end(), {curves->red()[i], curves->green()[i], curves->blue()[i]});
            writePPM(p, 256, 1, rgb);
        });
    }
    // The lookup image rearranged as a Hald colour lookup of level 8, for -hald-clut.
    const fs::path& haldClut(const std::string& name)
    {
        return made(name + "-hald.ppm", [&](const fs::path& p) {
            const auto lookup = graphics::imageNamed(name);
            std::vector<std::uint8_t> rgb;
            for (int b = 0; b < 64; ++b)
                for (int g = 0; g < 64; ++g)
                    for (int r = 0; r < 64; ++r) {
                        const std::uint8_t* px = lookup->bitmap()->pixel((b % 8) * 64 + r, (b / 8) * 64 + g);
                        rgb.insert(rgb.end(), {px[0], px[1], px[2]});
                    }
            writePPM(p, 512, 512, rgb);
        });
    }
    // A kernel file for vips conv and recomb.
    const fs::path& matrix(const std::string& name, int width, int height, const std::vector<double>& values)
    {
        return made(name + ".mat", [&](const fs::path& p) {
            std::ofstream out(p);
            out << width << " " << height << " 1 0\n";
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    out << values[std::size_t(y * width + x)] << " ";
                out << "\n";
            }
        });
    }
    // The curves' tables as a vips lookup table, for maplut.
    const fs::path& vipsLut(const std::string& name)
    {
        return made(name + "-lut.v", [&](const fs::path& p) {
            run(base::format("vips copy %@ %@", curvesClut(name).string(), p.string()));
        });
    }

    static void run(const std::string& command)
    {
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", command.c_str());
    }

    ~Workspace() { fs::remove_all(directory_); }

private:
    Workspace()
    {
        std::string pattern = (fs::temp_directory_path() / "effects-bench-XXXXXX").string();
        directory_ = mkdtemp(pattern.data());
    }

    const fs::path& made(const std::string& name, const std::function<void(const fs::path&)>& make)
    {
        auto [it, added] = files_.try_emplace(name, path(name));
        if (added)
            make(it->second);
        return it->second;
    }

    fs::path directory_;
    std::map<std::string, fs::path> files_;
};

// ---- Commands of the other tools ------------------------------------------------

std::string magickOnRaw(int size, const std::string& operations)
{
    const std::string geometry = base::format("%dx%d", size, size);
    return base::format("%@ -size %@ -depth 8 rgba:%@ %@ -depth 8 rgba:%@", kMagick, geometry,
                        Workspace::shared().rawPhoto(size).string(), operations, geometry,
                        Workspace::shared().path("magick-out.rgba").string());
}

std::string vipsOnPhoto(int size, const std::string& operation, const std::string& arguments)
{
    return base::format("vips %@ %@ %@ %@", operation, Workspace::shared().vipsPhoto(size).string(),
                        Workspace::shared().path("vips-out.v").string(), arguments);
}

// What each preset does, as ImageMagick and libvips say it; empty where a tool has no such operation.
struct PresetRow {
    const char* key;
    const char* name;
    std::function<std::string(int size)> magick;
    std::function<std::string(int size)> vips;
};

std::string hald(const char* lookup)
{
    return Workspace::shared().haldClut(lookup).string() + " -hald-clut";
}

std::function<std::string(int)> magickCurves(const char* curves)
{
    return [=](int size) { return magickOnRaw(size, Workspace::shared().curvesClut(curves).string() + " -clut"); };
}

std::function<std::string(int)> vipsCurves(const char* curves)
{
    return [=](int size) { return vipsOnPhoto(size, "maplut", Workspace::shared().vipsLut(curves).string()); };
}

const std::vector<PresetRow>& presetRows()
{
    const auto none = std::function<std::string(int)>();
    static const std::vector<PresetRow> rows = {
        {"Original_1", "Original", [](int s) { return magickOnRaw(s, ""); }, [](int s) { return vipsOnPhoto(s, "copy", ""); }},
        {"Original_2", "1989 contrast", [](int s) { return magickOnRaw(s, "-function polynomial 1.75,-0.375"); },
         [](int s) { return vipsOnPhoto(s, "linear", "--uchar -- 1.75 -95.625"); }},
        {"Original_3", "Wasatch curves", magickCurves("crossprocess"), vipsCurves("crossprocess")},
        {"Original_4", "Organic curves", magickCurves("02"), vipsCurves("02")},
        {"Original_5", "Luna grey contrast",
         [](int s) { return magickOnRaw(s, "-grayscale Rec709Luma -function polynomial 1.5,-0.25"); }, none},
        {"Original_6", "Newport curves", magickCurves("17"), vipsCurves("17")},
        {"Original_7", "Aspen curves", magickCurves("aqua"), vipsCurves("aqua")},
        {"Original_8", "Sahara curves", magickCurves("yellow-red"), vipsCurves("yellow-red")},
        {"Original_9", "Rio curves", magickCurves("06"), vipsCurves("06")},
        {"Original_10", "Moscow curves", magickCurves("purple-green"), vipsCurves("purple-green")},
        {"Original_11", "Seoul emboss",
         [](int s) { return magickOnRaw(s, "-morphology Convolve '3x3: -2,-1,0 -1,1,1 0,1,2'"); },
         [](int s) {
             return vipsOnPhoto(s, "conv",
                                Workspace::shared().matrix("emboss", 3, 3, {-2, -1, 0, -1, 1, 1, 0, 1, 2}).string()
                                    + " --precision integer");
         }},
        {"Original_12", "Madrid lookup", [](int s) { return magickOnRaw(s, hald("lookup_amatorka.png")); }, none},
        {"Original_13", "Tokyo lookup", [](int s) { return magickOnRaw(s, hald("lookup_miss_etikate.png")); }, none},
        {"Original_14", "Paris lookup+glow",
         [](int s) {
             return magickOnRaw(s, hald("lookup_soft_elegance_1.png")
                                       + " \\( +clone -gaussian-blur 0x10 \\) -compose blend -define compose:args=14 "
                                         "-composite "
                                       + hald("lookup_soft_elegance_2.png"));
         },
         none},
        {"Original_15", "Havana sepia",
         [](int s) {
             return magickOnRaw(s, "-color-matrix '3x3: 0.3588 0.7044 0.1368 0.2990 0.5870 0.1140 0.2392 0.4696 0.0912'");
         },
         [](int s) {
             return vipsOnPhoto(s, "recomb",
                                Workspace::shared()
                                    .matrix("sepia", 3, 3,
                                            {0.3588, 0.7044, 0.1368, 0.2990, 0.5870, 0.1140, 0.2392, 0.4696, 0.0912})
                                    .string());
         }},
        {"Original_16", "Canvas posterize", [](int s) { return magickOnRaw(s, "-posterize 11"); }, none},
        {"Original_17", "Vignette",
         [](int s) {
             return magickOnRaw(s, base::format("\\( -size %dx%d radial-gradient:white-black -level -6%%,57.6%% \\) "
                                                "-compose multiply -composite",
                                                s, s));
         },
         none},
    };
    return rows;
}

// ---- Timed runs ------------------------------------------------------------------

void timeCommand(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (status != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
}

std::shared_ptr<Filter> presetFilter(const char* key)
{
    return std::make_shared<Filter>(key, key, true, base::Color::white(), false);
}

void kadrixPresetInMemory(benchmark::State& state, const char* key, int size)
{
    const auto image = graphics::Image::create(readRaw(Workspace::shared().rawPhoto(size), size));
    const auto filter = presetFilter(key);
    ImageFilterManager manager;
    manager.filterImage(image, filter);  // the first run also starts the GPU and compiles the shaders
    for (auto _ : state) {
        const auto output = manager.filterImage(image, filter);
        if (!output) {
            state.SkipWithError("the GPU run failed");
            return;
        }
        benchmark::DoNotOptimize(output);
    }
}

void kadrixPresetFileToFile(benchmark::State& state, const char* key, int size)
{
    const auto filter = presetFilter(key);
    ImageFilterManager manager;
    manager.filterImage(graphics::Image::create(readRaw(Workspace::shared().rawPhoto(size), size)), filter);
    for (auto _ : state) {
        const auto image = graphics::Image::create(readRaw(Workspace::shared().rawPhoto(size), size));
        writeRaw(Workspace::shared().path("kadrix-out.rgba"), *manager.filterImage(image, filter)->bitmap());
    }
}

std::shared_ptr<Adjustment> editedAdjustment()
{
    auto adjustment = std::make_shared<Adjustment>();
    adjustment->setSaturation(1.2f);
    adjustment->setContrast(1.1f);
    adjustment->setSharpness(0.4f);
    adjustment->setExposure(1.2f);
    return adjustment;
}

// Saturation x1.2, contrast slope about 1.1, unsharp mask of amount 0.4 and gain 1.44.
const char* const kMagickAdjustments =
    "-modulate 100,120,100 -brightness-contrast 0x6 -unsharp 0x1.69+0.4+0 -evaluate multiply 1.44";

void kadrixAdjustInMemory(benchmark::State& state, int size)
{
    const auto image = graphics::Image::create(readRaw(Workspace::shared().rawPhoto(size), size));
    const auto adjustment = editedAdjustment();
    for (auto _ : state)
        benchmark::DoNotOptimize(AdjustManager::adjustImage(image, adjustment));
}

void kadrixAdjustFileToFile(benchmark::State& state, int size)
{
    const auto adjustment = editedAdjustment();
    for (auto _ : state) {
        const auto image = graphics::Image::create(readRaw(Workspace::shared().rawPhoto(size), size));
        writeRaw(Workspace::shared().path("kadrix-out.rgba"), *AdjustManager::adjustImage(image, adjustment)->bitmap());
    }
}

void kadrixDecode(benchmark::State& state, int maxPixelSize)
{
    const auto& file = Workspace::shared().jpegPhoto();
    for (auto _ : state) {
        const auto image = graphics::decodeThumbnail(file, maxPixelSize);
        if (!image) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(image);
    }
}

std::string magickDecode(int maxPixelSize)
{
    // The size hint lets the JPEG decoder scale down by its DCT, as Kadrix does.
    return base::format("%@ -define jpeg:size=%dx%d %@ -thumbnail %dx%d -depth 8 rgba:%@", kMagick, 2 * maxPixelSize,
                        2 * maxPixelSize, Workspace::shared().jpegPhoto().string(), maxPixelSize, maxPixelSize,
                        Workspace::shared().path("magick-out.rgba").string());
}

std::string vipsDecode(int maxPixelSize)
{
    return base::format("vipsthumbnail %@ --size %d -o %@", Workspace::shared().jpegPhoto().string(), maxPixelSize,
                        Workspace::shared().path("vips-thumb.v").string());
}

void kadrixEncode(benchmark::State& state, int size)
{
    const auto image = graphics::Image::create(readRaw(Workspace::shared().rawPhoto(size), size));
    for (auto _ : state) {
        const auto data = graphics::encodeJPEG(*image, kJpegQuality);
        writeBytes(Workspace::shared().path("kadrix-out.jpg"), data->data(), data->size());
    }
}

// ---- The table -------------------------------------------------------------------

struct Row {
    std::string label;
    std::string ours;         // in memory, or the whole job where there is no I/O split
    std::string oursWithIO;   // empty for whole-job rows
    std::string magick;
    std::string magickNoOp;   // empty for whole-job rows
    std::string vips;
    std::string vipsNoOp;
};

std::vector<Row>& rows()
{
    static std::vector<Row> table;
    return table;
}

// The best of a few repetitions: other work on the machine only ever adds time.
double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

template <class F>
std::string addOurs(const std::string& name, F&& body)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(body))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.2)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", fastest);
    return name;
}

std::string addCommand(const std::string& name, const std::function<std::string()>& command)
{
    benchmark::RegisterBenchmark(name.c_str(), [command](benchmark::State& state) { timeCommand(state, command()); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", fastest);
    return name;
}

void registerRows()
{
    const bool haveVips = toolExists("vips");
    for (int size : kSizes) {
        const std::string s = std::to_string(size);
        const std::string magickNoOp = addCommand("magick/no-op/" + s, [size] { return magickOnRaw(size, ""); });
        const std::string vipsNoOp =
            haveVips ? addCommand("vips/no-op/" + s, [size] { return vipsOnPhoto(size, "copy", ""); }) : "";
        for (const PresetRow& preset : presetRows()) {
            Row row;
            row.label = base::format("%@ %@ (%d)", preset.key, preset.name, size);
            const char* key = preset.key;
            row.ours = addOurs(base::format("kadrix/%@/%d", key, size),
                               [key, size](benchmark::State& st) { kadrixPresetInMemory(st, key, size); });
            row.oursWithIO = addOurs(base::format("kadrix+io/%@/%d", key, size),
                                     [key, size](benchmark::State& st) { kadrixPresetFileToFile(st, key, size); });
            row.magick = addCommand(base::format("magick/%@/%d", key, size), [&preset, size] { return preset.magick(size); });
            row.magickNoOp = magickNoOp;
            if (haveVips && preset.vips) {
                row.vips = addCommand(base::format("vips/%@/%d", key, size), [&preset, size] { return preset.vips(size); });
                row.vipsNoOp = vipsNoOp;
            }
            rows().push_back(row);
        }
        Row adjust;
        adjust.label = base::format("adjustment chain (%d)", size);
        adjust.ours = addOurs("kadrix/adjust/" + s, [size](benchmark::State& st) { kadrixAdjustInMemory(st, size); });
        adjust.oursWithIO = addOurs("kadrix+io/adjust/" + s, [size](benchmark::State& st) { kadrixAdjustFileToFile(st, size); });
        adjust.magick = addCommand("magick/adjust/" + s, [size] { return magickOnRaw(size, kMagickAdjustments); });
        adjust.magickNoOp = magickNoOp;
        rows().push_back(adjust);
    }

    const struct {
        const char* label;
        int maxPixelSize;
    } decodes[] = {{"decode 12 MP JPEG to the editor size", int(KXSizeCommon::editorImageSize())},
                   {"decode 12 MP JPEG to a 200 px thumbnail", 200}};
    for (const auto& decode : decodes) {
        const int edge = decode.maxPixelSize;
        Row row;
        row.label = base::format("%@ (%d)", decode.label, edge);
        row.ours = addOurs(base::format("kadrix/decode/%d", edge), [edge](benchmark::State& st) { kadrixDecode(st, edge); });
        row.magick = addCommand(base::format("magick/decode/%d", edge), [edge] { return magickDecode(edge); });
        if (haveVips)
            row.vips = addCommand(base::format("vips/decode/%d", edge), [edge] { return vipsDecode(edge); });
        rows().push_back(row);
    }

    const int encodeSize = 3072;
    Row encode;
    encode.label = base::format("encode JPEG q%d (%d)", int(kJpegQuality * 100), encodeSize);
    encode.ours = addOurs("kadrix/encode/3072", [=](benchmark::State& st) { kadrixEncode(st, encodeSize); });
    encode.magick = addCommand("magick/encode/3072", [=] {
        return base::format("%@ -size %dx%d -depth 8 rgba:%@ -alpha off -quality %d %@", kMagick, encodeSize, encodeSize,
                            Workspace::shared().rawPhoto(encodeSize).string(), int(kJpegQuality * 100),
                            Workspace::shared().path("magick-out.jpg").string());
    });
    if (haveVips) {
        encode.vips = addCommand("vips/encode/3072", [=] {
            return base::format("vips jpegsave %@ %@ --Q %d", Workspace::shared().vipsPhoto(encodeSize).string(),
                                Workspace::shared().path("vips-out.jpg").string(), int(kJpegQuality * 100));
        });
    }
    rows().push_back(encode);
}

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    double time(const std::string& name) const
    {
        const auto found = milliseconds.find(name);
        return name.empty() || found == milliseconds.end() ? NAN : found->second;
    }

    std::map<std::string, double> milliseconds;
};

// Whole job against whole job; then, where the tool's start and I/O can be
// measured apart, processing against processing.
void printTable(const CollectingReporter& r)
{
    std::printf("\nBest of three, times in ms; ratio = their time / Kadrix's (above 1: Kadrix is faster)\n");
    std::printf("%-42s %9s %9s | %9s %7s %7s | %9s %7s %7s\n", "row", "kadrix", "+io", "magick", "ratio", "proc.",
                "vips", "ratio", "proc.");
    for (const Row& row : rows()) {
        const double ours = r.time(row.ours);
        const double oursWhole = row.oursWithIO.empty() ? ours : r.time(row.oursWithIO);
        const auto ratios = [&](const std::string& tool, const std::string& noOp, double out[3]) {
            out[0] = r.time(tool);
            out[1] = out[0] / oursWhole;
            out[2] = noOp.empty() ? NAN : (out[0] - r.time(noOp)) / ours;
        };
        double magick[3], vips[3];
        ratios(row.magick, row.magickNoOp, magick);
        ratios(row.vips, row.vipsNoOp, vips);
        std::printf("%-42s %9.1f %9.1f | %9.1f %6.2fx %6.2fx | %9.1f %6.2fx %6.2fx\n", row.label.c_str(), ours,
                    oursWhole, magick[0], magick[1], magick[2], vips[0], vips[1], vips[2]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    registerRows();
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter);
    benchmark::Shutdown();
    return 0;
}
