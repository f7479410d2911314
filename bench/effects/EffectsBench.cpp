// The preset filters, the adjustment chain, decoding a 12-megapixel JPEG and
// encoding JPEG, against the closest ImageMagick command (and libvips where it
// has the operation) on the same input, in the same run.
//
// Filters and adjustments: both sides read the photo from a raw RGBA file and
// write the result to one, so each pays for its input and output; the tools
// also pay for starting a process, which their no-op rows (read and write only)
// measure. The table gives the whole-job ratio and the ratio with that overhead
// taken away (tool minus its no-op, against Kadrix in memory). libvips is also
// called in this process on the same pixels in memory ("libvips" column, against
// Kadrix in memory), so that no start-up cost hides its processing. Decoding and
// encoding are whole jobs on every side. A ratio above 1 means Kadrix is faster.
// Each time is the median of five runs interleaved with the other rows'. Every
// side works on four bands, as Kadrix does, and each peer works its best way.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include "base/Format.h"
#include "common/KXSizeCommon.h"
#include "effects/AdjustManager.h"
#include "effects/Adjustment.h"
#include "effects/ImageFilterManager.h"
#include "foundation/Bundle.h"
#include "gpu/ToneCurves.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "graphics/NamedImages.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"
#include "synthetic/SyntheticPhoto.h"

namespace {

namespace fs = std::filesystem;

const int kSizes[] = {2048, 3072};
constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;  // 12 megapixels
constexpr double kJpegQuality = 0.9;

bench::Workspace& workspace()
{
    static bench::Workspace shared("effects-bench");
    return shared;
}

const fs::path& rawPhoto(int size)
{
    return workspace().rawPhoto(size, size);
}

std::shared_ptr<graphics::Image> photoImage(int size)
{
    return graphics::Image::create(bench::readRaw(rawPhoto(size), size, size));
}

void runPreparation(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
}

// A binary PPM of RGB triples.
void writePPM(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

// The same photo as libvips's own format, four bands like Kadrix's.
const fs::path& vipsPhoto(int size)
{
    return workspace().made(base::format("photo-%d.v", size), [&](const fs::path& p) {
        runPreparation(base::format("vips rawload %@ %@ %d %d 4 --interpretation srgb", rawPhoto(size).string(),
                                    p.string(), size, size));
    });
}

// Three bands for JPEG, which has no alpha: what every side encodes.
const fs::path& vipsPhotoWithoutAlpha(int size)
{
    return workspace().made(base::format("photo3-%d.v", size), [&](const fs::path& p) {
        runPreparation(base::format("vips extract_band %@ %@ 0 --n 3", vipsPhoto(size).string(), p.string()));
    });
}

const fs::path& jpegPhoto()
{
    return workspace().made("photo-12mp.jpg", [](const fs::path& p) {
        const auto photo = graphics::Image::create(synthetic::photoLike(kPhotoWidth, kPhotoHeight));
        const auto data = graphics::encodeJPEG(*photo, kJpegQuality);
        bench::writeBytes(p, data->data(), data->size());
    });
}

// The curves file's tables as a 256 x 1 colour gradient for ImageMagick's -clut.
const fs::path& curvesClut(const std::string& name)
{
    return workspace().made(name + "-clut.ppm", [&](const fs::path& p) {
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
    return workspace().made(name + "-hald.ppm", [&](const fs::path& p) {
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
    return workspace().made(name + ".mat", [&](const fs::path& p) {
        std::ofstream out(p);
        out << width << " " << height << " 1 0\n";
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                out << values[std::size_t(y * width + x)] << " ";
            out << "\n";
        }
    });
}

// The curves' tables and alpha's identity as a four-band vips lookup table, for maplut.
const fs::path& vipsLut(const std::string& name)
{
    return workspace().made(name + "-lut.v", [&](const fs::path& p) {
        const auto identity = workspace().path("identity-lut.v");
        runPreparation(base::format("vips identity %@ && vips bandjoin \"%@ %@\" %@", identity.string(),
                                    curvesClut(name).string(), identity.string(), p.string()));
    });
}

// ---- Commands of the other tools ------------------------------------------------

std::string magickOnRaw(int size, const std::string& operations)
{
    return base::format("%@ %@ %@ %@", bench::kMagick, bench::magickRawInput(size, size, rawPhoto(size)), operations,
                        bench::magickRawOutput(workspace().path("magick-out.rgba")));
}

std::string vipsOnPhoto(int size, const std::string& operation, const std::string& arguments)
{
    return base::format("vips %@ %@ %@ %@", operation, vipsPhoto(size).string(),
                        workspace().path("vips-out.v").string(), arguments);
}

// ---- libvips in this process ----------------------------------------------------

// One libvips operation from an image to a new image; false when it fails.
using VipsOperation = std::function<bool(VipsImage* in, VipsImage** out)>;

// An image loaded once and held in memory, so that no run reads a file.
VipsImage* vipsInMemory(const fs::path& path)
{
    VipsImage* file = vips_image_new_from_file(path.c_str(), nullptr);
    VipsImage* held = file ? vips_image_copy_memory(file) : nullptr;
    if (file)
        g_object_unref(file);
    return held;
}

// The photo's four bands from memory through the operation into a new buffer:
// what Kadrix's in-memory run does.
void vipsInProcess(benchmark::State& state, int size, const VipsOperation& operation)
{
    const auto bitmap = bench::readRaw(rawPhoto(size), size, size);
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(bitmap->data(), bitmap->byteCount(), size, size, 4, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        std::size_t length = 0;
        void* pixels = in && operation(in, &out) ? vips_image_write_to_memory(out, &length) : nullptr;
        g_free(pixels);
        if (out)
            g_object_unref(out);
        if (in)
            g_object_unref(in);
        if (!pixels) {
            state.SkipWithError(vips_error_buffer());
            return;
        }
    }
}

VipsOperation vipsCopy()
{
    return [](VipsImage* in, VipsImage** out) { return vips_copy(in, out, nullptr) == 0; };
}

VipsOperation vipsContrast()
{
    return [](VipsImage* in, VipsImage** out) {
        double scale[] = {1.75, 1.75, 1.75, 1}, offset[] = {-95.625, -95.625, -95.625, 0};
        return vips_linear(in, out, scale, offset, 4, "uchar", TRUE, nullptr) == 0;
    };
}

VipsOperation vipsMapLut(const fs::path& table)
{
    return [table](VipsImage* in, VipsImage** out) {
        static std::map<std::string, VipsImage*> held;
        VipsImage*& lut = held[table.string()];
        if (!lut)
            lut = vipsInMemory(table);
        return lut && vips_maplut(in, out, lut, nullptr) == 0;
    };
}

VipsOperation vipsWithMatrix(const fs::path& matrixFile,
                             const std::function<int(VipsImage* in, VipsImage** out, VipsImage* matrix)>& apply)
{
    return [matrixFile, apply](VipsImage* in, VipsImage** out) {
        static std::map<std::string, VipsImage*> held;
        VipsImage*& matrix = held[matrixFile.string()];
        if (!matrix)
            matrix = vipsInMemory(matrixFile);
        return matrix && apply(in, out, matrix) == 0;
    };
}

// What each preset does, as ImageMagick and libvips say it; empty where a tool has no such operation.
struct PresetRow {
    const char* key;
    const char* name;
    std::function<std::string(int size)> magick;
    std::function<std::string(int size)> vips;
    // libvips in this process, made when the row runs (its files are made on first use).
    std::function<VipsOperation()> vipsInProcess = {};
};

std::string hald(const char* lookup)
{
    return haldClut(lookup).string() + " -hald-clut";
}

std::function<std::string(int)> magickCurves(const char* curves)
{
    return [=](int size) { return magickOnRaw(size, curvesClut(curves).string() + " -clut"); };
}

std::function<std::string(int)> vipsCurves(const char* curves)
{
    return [=](int size) { return vipsOnPhoto(size, "maplut", vipsLut(curves).string()); };
}

std::function<VipsOperation()> vipsCurvesInProcess(const char* curves)
{
    return [=] { return vipsMapLut(vipsLut(curves)); };
}

const fs::path& embossMatrix()
{
    return matrix("emboss", 3, 3, {-2, -1, 0, -1, 1, 1, 0, 1, 2});
}

const fs::path& sepiaMatrix()
{
    return matrix("sepia", 4, 4, {0.3588, 0.7044, 0.1368, 0, 0.2990, 0.5870, 0.1140, 0, 0.2392, 0.4696, 0.0912, 0, 0, 0, 0, 1});
}

const std::vector<PresetRow>& presetRows()
{
    const auto none = std::function<std::string(int)>();
    static const std::vector<PresetRow> rows = {
        {"Original_1", "Original", [](int s) { return magickOnRaw(s, ""); }, [](int s) { return vipsOnPhoto(s, "copy", ""); },
         vipsCopy},
        {"Original_2", "1989 contrast", [](int s) { return magickOnRaw(s, "-function polynomial 1.75,-0.375"); },
         [](int s) { return vipsOnPhoto(s, "linear", "--uchar -- \"1.75 1.75 1.75 1\" \"-95.625 -95.625 -95.625 0\""); },
         vipsContrast},
        {"Original_3", "Wasatch curves", magickCurves("crossprocess"), vipsCurves("crossprocess"),
         vipsCurvesInProcess("crossprocess")},
        {"Original_4", "Organic curves", magickCurves("02"), vipsCurves("02"), vipsCurvesInProcess("02")},
        {"Original_5", "Luna grey contrast",
         [](int s) { return magickOnRaw(s, "-grayscale Rec709Luma -function polynomial 1.5,-0.25"); }, none},
        {"Original_6", "Newport curves", magickCurves("17"), vipsCurves("17"), vipsCurvesInProcess("17")},
        {"Original_7", "Aspen curves", magickCurves("aqua"), vipsCurves("aqua"), vipsCurvesInProcess("aqua")},
        {"Original_8", "Sahara curves", magickCurves("yellow-red"), vipsCurves("yellow-red"),
         vipsCurvesInProcess("yellow-red")},
        {"Original_9", "Rio curves", magickCurves("06"), vipsCurves("06"), vipsCurvesInProcess("06")},
        {"Original_10", "Moscow curves", magickCurves("purple-green"), vipsCurves("purple-green"),
         vipsCurvesInProcess("purple-green")},
        {"Original_11", "Seoul emboss",
         [](int s) { return magickOnRaw(s, "-morphology Convolve '3x3: -2,-1,0 -1,1,1 0,1,2'"); },
         [](int s) { return vipsOnPhoto(s, "conv", embossMatrix().string() + " --precision integer"); },
         [] {
             return vipsWithMatrix(embossMatrix(), [](VipsImage* in, VipsImage** out, VipsImage* mask) {
                 return vips_conv(in, out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr);
             });
         }},
        {"Original_12", "Madrid lookup", [](int s) { return magickOnRaw(s, hald("lookup_amatorka.png")); }, none},
        {"Original_13", "Tokyo lookup", [](int s) { return magickOnRaw(s, hald("lookup_miss_etikate.png")); }, none},
        {"Original_14", "Paris lookup+glow",
         [](int s) {
             // As Kadrix makes the glow: averaged over boxes of 3 x 3, blurred there by the deviation
             // left (10 in full-size pixels), enlarged again.
             return magickOnRaw(s, hald("lookup_soft_elegance_1.png")
                                       + base::format(" \\( +clone -scale 33.333%% -blur 0x3.31 -resize %dx%d! \\)", s, s)
                                       + " -compose blend -define compose:args=14 -composite "
                                       + hald("lookup_soft_elegance_2.png"));
         },
         none},
        {"Original_15", "Havana sepia",
         [](int s) {
             return magickOnRaw(s, "-color-matrix '3x3: 0.3588 0.7044 0.1368 0.2990 0.5870 0.1140 0.2392 0.4696 0.0912'");
         },
         [](int s) { return vipsOnPhoto(s, "recomb", sepiaMatrix().string()); },
         [] {
             // Back to bytes, as Kadrix gives them.
             return vipsWithMatrix(sepiaMatrix(), [](VipsImage* in, VipsImage** out, VipsImage* matrix) {
                 VipsImage* mixed = nullptr;
                 if (vips_recomb(in, &mixed, matrix, nullptr) != 0)
                     return -1;
                 const int cast = vips_cast_uchar(mixed, out, nullptr);
                 g_object_unref(mixed);
                 return cast;
             });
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

FilterDescription presetFilter(const char* key)
{
    return {key, true, {}};
}

void kadrixPresetInMemory(benchmark::State& state, const char* key, int size)
{
    const auto image = photoImage(size);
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
    manager.filterImage(photoImage(size), filter);
    for (auto _ : state) {
        const auto image = photoImage(size);
        bench::writeRaw(workspace().path("kadrix-out.rgba"), *manager.filterImage(image, filter)->bitmap());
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
    const auto image = photoImage(size);
    const auto adjustment = editedAdjustment();
    for (auto _ : state)
        benchmark::DoNotOptimize(AdjustManager::adjustImage(image, adjustment));
}

void kadrixAdjustFileToFile(benchmark::State& state, int size)
{
    const auto adjustment = editedAdjustment();
    for (auto _ : state) {
        const auto image = photoImage(size);
        bench::writeRaw(workspace().path("kadrix-out.rgba"), *AdjustManager::adjustImage(image, adjustment)->bitmap());
    }
}

void kadrixDecode(benchmark::State& state, int maxPixelSize)
{
    const auto& file = jpegPhoto();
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
    return base::format("%@ -define jpeg:size=%dx%d %@ -thumbnail %dx%d %@", bench::kMagick, 2 * maxPixelSize,
                        2 * maxPixelSize, jpegPhoto().string(), maxPixelSize, maxPixelSize,
                        bench::magickRawOutput(workspace().path("magick-out.rgba")));
}

std::string vipsDecode(int maxPixelSize)
{
    return base::format("vipsthumbnail %@ --size %d -o %@", jpegPhoto().string(), maxPixelSize,
                        workspace().path("vips-thumb.v").string());
}

void kadrixEncode(benchmark::State& state, int size)
{
    const auto image = photoImage(size);
    for (auto _ : state) {
        const auto data = graphics::encodeJPEG(*image, kJpegQuality);
        bench::writeBytes(workspace().path("kadrix-out.jpg"), data->data(), data->size());
    }
}

// ---- The table -------------------------------------------------------------------

enum Peer { Magick, Vips, VipsInProcess };

// The rows in the order they were registered; peers in the order of Peer.
std::vector<bench::ComparisonRow>& rows()
{
    static std::vector<bench::ComparisonRow> table;
    return table;
}

bench::ComparisonRow& addRow(const std::string& label)
{
    rows().push_back({label, "", "", std::vector<bench::PeerRuns>(3)});
    return rows().back();
}

void reportMedianOfFive(benchmark::internal::Benchmark* family)
{
    bench::reportMedianOf(family, 5);
}

template <class F>
std::string addOurs(const std::string& name, F&& body)
{
    reportMedianOfFive(benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(body))->UseRealTime()->MinTime(0.2));
    return name;
}

std::string addCommand(const std::string& name, const std::function<std::string()>& command)
{
    const auto timed = [command](benchmark::State& state) { bench::timeCommand(state, command()); };
    reportMedianOfFive(benchmark::RegisterBenchmark(name.c_str(), timed)->UseManualTime()->Iterations(1));
    return name;
}

void registerRows()
{
    const bool haveVips = bench::toolExists("vips");
    for (int size : kSizes) {
        const std::string s = std::to_string(size);
        const std::string magickNoOp = addCommand("magick/no-op/" + s, [size] { return magickOnRaw(size, ""); });
        const std::string vipsNoOp =
            haveVips ? addCommand("vips/no-op/" + s, [size] { return vipsOnPhoto(size, "copy", ""); }) : "";
        for (const PresetRow& preset : presetRows()) {
            auto& row = addRow(base::format("%@ %@ (%d)", preset.key, preset.name, size));
            const char* key = preset.key;
            row.ours = addOurs(base::format("kadrix/%@/%d", key, size),
                               [key, size](benchmark::State& st) { kadrixPresetInMemory(st, key, size); });
            row.oursWithIO = addOurs(base::format("kadrix+io/%@/%d", key, size),
                                     [key, size](benchmark::State& st) { kadrixPresetFileToFile(st, key, size); });
            row.peers[Magick] = {addCommand(base::format("magick/%@/%d", key, size),
                                            [&preset, size] { return preset.magick(size); }),
                                 magickNoOp};
            if (haveVips && preset.vips) {
                row.peers[Vips] = {addCommand(base::format("vips/%@/%d", key, size),
                                              [&preset, size] { return preset.vips(size); }),
                                   vipsNoOp};
            }
            if (haveVips && preset.vipsInProcess) {
                row.peers[VipsInProcess] = {
                    addOurs(base::format("libvips/%@/%d", key, size),
                            [&preset, size](benchmark::State& st) { vipsInProcess(st, size, preset.vipsInProcess()); }),
                    "", true};
            }
        }
        auto& adjust = addRow(base::format("adjustment chain (%d)", size));
        adjust.ours = addOurs("kadrix/adjust/" + s, [size](benchmark::State& st) { kadrixAdjustInMemory(st, size); });
        adjust.oursWithIO = addOurs("kadrix+io/adjust/" + s, [size](benchmark::State& st) { kadrixAdjustFileToFile(st, size); });
        adjust.peers[Magick] = {addCommand("magick/adjust/" + s, [size] { return magickOnRaw(size, kMagickAdjustments); }),
                                magickNoOp};
    }

    const struct {
        const char* label;
        int maxPixelSize;
    } decodes[] = {{"decode 12 MP JPEG to the editor size", int(KXSizeCommon::editorImageSize())},
                   {"decode 12 MP JPEG to a 200 px thumbnail", 200}};
    for (const auto& decode : decodes) {
        const int edge = decode.maxPixelSize;
        auto& row = addRow(base::format("%@ (%d)", decode.label, edge));
        row.ours = addOurs(base::format("kadrix/decode/%d", edge), [edge](benchmark::State& st) { kadrixDecode(st, edge); });
        row.peers[Magick].run = addCommand(base::format("magick/decode/%d", edge), [edge] { return magickDecode(edge); });
        if (haveVips)
            row.peers[Vips].run = addCommand(base::format("vips/decode/%d", edge), [edge] { return vipsDecode(edge); });
    }

    const int encodeSize = 3072;
    auto& encode = addRow(base::format("encode JPEG q%d (%d)", int(kJpegQuality * 100), encodeSize));
    encode.ours = addOurs("kadrix/encode/3072", [=](benchmark::State& st) { kadrixEncode(st, encodeSize); });
    encode.peers[Magick].run = addCommand("magick/encode/3072", [=] {
        return base::format("%@ %@ -alpha off -quality %d %@", bench::kMagick,
                            bench::magickRawInput(encodeSize, encodeSize, rawPhoto(encodeSize)), int(kJpegQuality * 100),
                            workspace().path("magick-out.jpg").string());
    });
    if (haveVips) {
        encode.peers[Vips].run = addCommand("vips/encode/3072", [=] {
            return base::format("vips jpegsave %@ %@ --Q %d", vipsPhotoWithoutAlpha(encodeSize).string(),
                                workspace().path("vips-out.jpg").string(), int(kJpegQuality * 100));
        });
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    registerRows();
    return bench::run(argc, argv, [](const bench::CollectingReporter& reporter) {
        bench::printComparison({"Preset filters, adjustments and codecs, medians of five interleaved runs", {"magick", "vips", "libvips"}, rows()},
                               reporter);
    });
}
