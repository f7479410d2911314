// The export of a whole composition, as the editor makes it: four cells of
// 12-megapixel library photos, each with a preset filter, an overlay and the
// colour adjustments, a library photo as background, three stickers and two
// text boxes, drawn again at E = 2048 and 3072 and encoded as JPEG. Against it,
// ImageMagick makes the same picture from the same files in one command
// (resize, colour lookup, overlay blend, modulate and sharpen, composite,
// text, JPEG). Wall time and peak resident memory of each, the median of five
// runs interleaved with the other rows', each export following the last as in a
// running editor; the table gives their ratios (above 1:
// Kadrix is faster or smaller), then the written files' formats as ImageMagick reads
// them. A second table breaks Kadrix's time down by stage.

#include <sys/resource.h>
#include <sys/wait.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "dispatch/Testing.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"

#include "base/Format.h"
#include "collage/CellBorderManager.h"
#include "collage/KXCollageManager.h"
#include "common/Common.h"
#include "common/KXSizeCommon.h"
#include "content/Filter.h"
#include "content/OverlayManager.h"
#include "content/StickerManager.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "editor/ColorSelectorView.h"
#include "editor/KXLayoutManager.h"
#include "effects/AdjustManager.h"
#include "foundation/Bundle.h"
#include "gpu/ToneCurves.h"
#include "graphics/Bitmap.h"
#include "graphics/Font.h"
#include "graphics/ImageCodec.h"
#include "photos/PhotoEncoding.h"
#include "photos/Store.h"
#include "render/KXRenderer.h"
#include "synthetic/SyntheticPhoto.h"
#include "ui/Testing.h"

namespace {

namespace fs = std::filesystem;

// Each edge E gets a kadrix row and a magick row, and each table below has one column per entry.
const int kSizes[] = {2048, 3072};
// The 4:3 ratio also sets ImageMagick's decode sizes, e.g. the background at E = 2048 is read at
// 2048x1536.
constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;  // 12 megapixels
constexpr double kLibraryPhotoQuality = 0.9;
const char* const kFilterKey = "Original_3";  // the "crossprocess" curves
const char* const kFilterCurves = "crossprocess";
constexpr std::size_t kOverlayIndex = 5;  // "BWG 5" of the built-in overlays
// Saturation x1.2, contrast slope about 1.1, unsharp mask of amount 0.4 and gain 1.44.
const char* const kMagickAdjustments =
    "-modulate 100,120,100 -brightness-contrast 0x6 -unsharp 0x1.69+0.4+0 -evaluate multiply 1.44";

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    bench::writeBytes(path, bytes.data(), bytes.size());
}

// What the process holds once the composition is built, before any export.
struct Holding {
    // NaN until holdingNow fills them, so a value never measured prints as nan.
    double residentMB = NAN;
    double mallocInUseMB = NAN;
};

Holding holdingNow()
{
    // uordblks is glibc's count of bytes in allocated chunks; dividing by 1 << 20 = 1,048,576
    // gives MiB.
    return {bench::residentMB(), double(mallinfo2().uordblks) / (1 << 20)};
}

// Each stage's wall times, by export size and stage name, in milliseconds.
class StageTimes {
public:
    // The renderer's stage observer may report from the four cells at once, so each access takes
    // the mutex.
    void add(int edge, const std::string& stage, double milliseconds)
    {
        std::lock_guard lock(mutex_);
        times_[{edge, stage}].push_back(milliseconds);
    }
    // A stage never reported at an edge gives NaN, which the stage table prints as nan.
    double median(int edge, const std::string& stage) const
    {
        std::lock_guard lock(mutex_);
        const auto found = times_.find({edge, stage});
        return found == times_.end() ? NAN : bench::median(found->second);
    }

private:
    // Mutable so that the const median() can lock it.
    mutable std::mutex mutex_;
    std::map<std::pair<int, std::string>, std::vector<double>> times_;
};

StageTimes& stageTimes()
{
    static StageTimes times;
    return times;
}

// The names are both the printed labels and the StageTimes keys; printStages looks stages up
// through this same function, so both stay in step.
const char* stageName(KXRenderer::Stage stage)
{
    switch (stage) {
    case KXRenderer::Stage::CellPhoto:
        return "a cell's photo fetched and decoded";
    case KXRenderer::Stage::CellEffects:
        return "a cell's filter, overlay and adjustments";
    case KXRenderer::Stage::Background:
        return "the background fetched and decoded";
    case KXRenderer::Stage::Pictures:
        return "all pictures, made at once";
    case KXRenderer::Stage::Drawing:
        return "drawing the layers";
    }
    // Reached only for a value outside the listed stages.
    return "";
}

// Encoding is timed here rather than by the renderer, so it has its own key.
constexpr const char* kEncodeStage = "JPEG encode";

using bench::Cost;

// The photo library, the composition built as the editor builds it, and
// ImageMagick's inputs, made once in a folder removed at the end.
class Composition : public KXLayoutManagerDelegate, public std::enable_shared_from_this<Composition> {
public:
    // The object is built outside its constructor because build() passes weak_from_this() to the
    // layout manager, which needs a shared_ptr to own the object first; the static makes this
    // happen once, on first use.
    static Composition& shared()
    {
        static std::shared_ptr<Composition> composition = [] {
            auto made = std::shared_ptr<Composition>(new Composition());
            made->build();
            return made;
        }();
        return *composition;
    }

    Cost exportWithKadrix(int edge)
    {
        Common::setExportImageSize(edge);
        // Cleared so that the wait below ends only on this export's image, not the last one's.
        exported_.reset();
        KXRenderer::setStageObserver(
            [edge](KXRenderer::Stage stage, double ms) { stageTimes().add(edge, stageName(stage), ms); });
        // From what the process holds now: one export follows another in a running editor,
        // so nothing is trimmed or dropped between them.
        bench::resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        // The export ends asynchronously: layoutManagerFinishedExportingImage sets exported_, and
        // the main queue is run until it does or five minutes pass.
        manager_->generateExportImage();
        const bool done =
            dispatch::testing::runMainQueueUntil([&] { return exported_ != nullptr; }, std::chrono::minutes(5));
        // timed() skips the row with an error when the returned milliseconds are NaN.
        if (!done)
            return {};
        // The encode is timed on its own for the stage table, and it is also inside the total,
        // since end closes both spans.
        const auto encodeStart = std::chrono::steady_clock::now();
        const auto jpeg = photos::encodePhoto(*exported_, {}, nullptr);
        const auto end = std::chrono::steady_clock::now();
        // The file is written after end, so writing it is not in the measured time.
        writeBytes(exportedFile("kadrix", edge), *jpeg);
        KXRenderer::setStageObserver(nullptr);
        stageTimes().add(edge, kEncodeStage, std::chrono::duration<double, std::milli>(end - encodeStart).count());
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        // The peak covers the export since resetPeakResident, starting from what the process
        // already held.
        return {ms, bench::peakResidentMB()};
    }

    const Holding& beforeFirstExport() const { return beforeFirstExport_; }

    // E.g. exportedFile("kadrix", 2048) is kadrix-2048.jpg in the workspace; describeJpeg reads
    // the same name back.
    fs::path exportedFile(const char* who, int edge) const { return path(base::format("%@-%d.jpg", who, edge)); }

    // ImageMagick's time and peak come from running its one command, built for this edge.
    Cost exportWithMagick(int edge) { return bench::runMeasured(magickCommand(edge)); }

    // KXLayoutManagerDelegate.
    void layoutManagerRequestedImageForlayerAtCellAtIndex(KXLayoutManager&, int) override { }
    // build() waits until this counter reaches 3, counting filter and overlay completions alike.
    void layoutManagerfinishedApplyingFilters(KXLayoutManager&) override { ++passesEnded_; }
    void layoutManagerfinishedApplyingOverlays(KXLayoutManager&) override { ++passesEnded_; }
    void layoutManagerFinishedExportingImage(KXLayoutManager&, std::shared_ptr<graphics::Image> image) override
    {
        // The image exportWithKadrix polls for; it is then encoded on the calling thread.
        exported_ = std::move(image);
    }

private:
    // Private so that only shared() makes one, already under a shared_ptr.
    Composition() = default;

    fs::path path(const std::string& name) const { return workspace_.path(name); }

    // The library comes first because the cells and background take the store's assets'
    // identifiers, and the snapshot comes last so it shows the fully built composition.
    void build()
    {
        makeLibrary();
        KXCollageManager::sharedInstance().loadCollages();
        for (const auto& collage : KXCollageManager::sharedInstance().collages()) {
            // The first loaded collage with exactly four cells is used.
            if (collage->cells().size() == 4) {
                collage_ = collage;
                break;
            }
        }
        manager_ = KXLayoutManager::create();
        manager_->setDelegate(weak_from_this());
        // A frame a screen wide, screenWidth + 100 high and 64 down from the top.
        manager_->layoutViewWithFrame({0, 64, KXSizeCommon::screenWidth(), KXSizeCommon::screenWidth() + 100});
        manager_->setCollage(collage_);
        for (int i = 0; i < 4; ++i) {
            // The editor copy is what is shown; the identifier is what the export fetches from the
            // shared store.
            manager_->setImage(editorCopy(i), library_->assets()[std::size_t(i)].localIdentifier(), i);
            manager_->changeScaleByDelta(1.0 / 3, i);  // 4:3 photos filling their cells
        }
        manager_->setBackground(editorCopy(4), library_->assets()[4].localIdentifier());
        addStickers();
        addTextBoxes();
        manager_->applyFilter(std::make_shared<Filter>("Wasatch", kFilterKey, true, base::Color::white(), false));
        manager_->applyOverlay(overlay());
        // These set process-wide values that applyAdjustments then applies; kMagickAdjustments
        // mirrors the saturation, contrast and sharpness.
        AdjustManager::setSaturation(1.2f);
        AdjustManager::setConstrast(1.1f);
        AdjustManager::setSharpness(0.4f);
        AdjustManager::setExposure(1.2f);
        manager_->applyAdjustments();
        // Waits up to two minutes for the filter, overlay and adjustment passes to end before
        // ImageMagick's inputs are made.
        dispatch::testing::runMainQueueUntil([&] { return passesEnded_ == 3; }, std::chrono::minutes(2));
        makeMagickInputs();
        // Taken after everything is built, so the first export's peak can be read against it.
        beforeFirstExport_ = holdingNow();
    }

    void makeLibrary()
    {
        const fs::path root = path("library");
        fs::create_directories(root);
        // Five photos: four for the cells, the fifth (index 4) for the background; each seed makes
        // a distinct picture.
        for (int i = 0; i < 5; ++i) {
            const auto jpeg = graphics::encodeJPEG(
                *graphics::Image::create(synthetic::photoLike(kPhotoWidth, kPhotoHeight, {.seed = i})), kLibraryPhotoQuality);
            photoFiles_.push_back(root / base::format("photo-%d.jpg", i));
            writeBytes(photoFiles_.back(), *jpeg);
            // Oldest first, so that the library's order is the order written.
            fs::last_write_time(photoFiles_.back(), fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
        }
        // Set before the store is opened, so opening the library is allowed.
        setenv("KADRIX_PHOTOS_PERMISSION", "authorized", 1);
        library_ = photos::Store::open(root, path("library.sqlite")).value();
        library_->refreshNow();
        // Made shared so that the export's stages can fetch the photos by the identifiers given to
        // setImage and setBackground.
        photos::Store::setShared(library_);
    }

    // What the picker hands the editor: the photo at the editor's working size.
    std::shared_ptr<graphics::Image> editorCopy(int index) const
    {
        // Decoded at the editor's working size, so the editor holds a small copy while the export
        // fetches the full photo.
        return graphics::decodeThumbnail(photoFiles_[std::size_t(index)], int(KXSizeCommon::editorImageSize())).value();
    }

    static std::shared_ptr<Overlay> overlay()
    {
        // The sixth overlay (index 5) of the first available package; at() throws if there are
        // fewer.
        return OverlayManager::availablePackagesIn(OverlayManager::overlayPackages())
            .front()
            ->overlays()
            .at(kOverlayIndex);
    }

    void addStickers()
    {
        const auto stickers =
            StickerManager::availablePackagesIn(StickerManager::stickerPackages()).front()->stickers();
        // Centres are in screen points; magickCommand scales them by the export's ratio r.
        const struct {
            base::Point center;
            double scale, rotation;
        } placements[] = {{{70, 70}, 0.8, 0.3}, {{250, 120}, 1.2, -0.5}, {{160, 260}, 1.0, 0.0}};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto image = stickers.at(i)->image();
            // Without the bundle's pictures there is nothing to composite, so the run stops with a
            // hint.
            if (!image) {
                std::fprintf(stderr, "The stickers have no pictures: build Kadrix.bundle first (ninja kadrix_bundle)\n");
                std::exit(EXIT_FAILURE);
            }
            manager_->addStickerWithImage(image);
            const auto view = manager_->addedStickers().back();
            view->setCenter(placements[i].center);
            view->setTransform(base::AffineTransform::makeScale(placements[i].scale, placements[i].scale)
                                   .rotated(placements[i].rotation));
            stickerFiles_.push_back(path(base::format("sticker-%d.png", int(i))));
            // Each sticker is also saved as PNG for ImageMagick to composite.
            writeBytes(stickerFiles_.back(), *graphics::encodePNG(*image));
        }
    }

    void addTextBoxes()
    {
        const struct {
            const char* text;
            const char* color;
            base::Point center;
            double rotation;
        } boxes[] = {{"KADRIX", "#ffffff", {160, 150}, 0.0}, {"Summer hills", "#ffff2c", {150, 215}, -0.12}};
        for (const auto& b : boxes) {
            const auto box = manager_->addTextField();
            box->textView()->setText(b.text);
            box->textView()->setTextColor(ColorSelectorView::colorFromHexString(b.color));
            // The text view is sized to its text before it is placed, so the centre set next
            // applies to its final size.
            box->fixTextViewSize();
            box->setCenter(b.center);
            box->setTransform(base::AffineTransform::makeRotation(b.rotation));
            box->disableGestures();
            // Kept in the order of addedTextFieds, which magickCommand indexes in parallel.
            textColors_.push_back(b.color);
        }
    }

    void makeMagickInputs()
    {
        const auto curves =
            gpu::ToneCurves::fromFile(foundation::Bundle::main().pathForResource(kFilterCurves, "acv")->string());
        std::ofstream clut(path("curves.ppm"), std::ios::binary);
        // A binary PPM of 256x1 pixels with a maximum value of 255; pixel i holds the three
        // curves' outputs for input i, which -clut uses as a lookup table.
        clut << "P6\n256 1\n255\n";
        for (std::size_t i = 0; i < 256; ++i)
            clut << char(curves->red()[i]) << char(curves->green()[i]) << char(curves->blue()[i]);
        clut.close();
        writeBytes(path("overlay.png"), *graphics::encodePNG(*overlay()->image()));
        // The policy lands in the workspace, which MAGICK_CONFIGURE_PATH in each command points
        // at.
        bench::writeRoomyMagickPolicy(path(""));
    }

    // The same picture in one ImageMagick command, from the same files.
    std::string magickCommand(int edge) const
    {
        const base::Rect square{0, 0, double(edge), double(edge)};
        // Screen points to export pixels: with a 375-point screen width, E = 2048 gives r ≈ 5.46.
        const double r = edge / KXSizeCommon::screenWidth();
        std::string command = base::format("MAGICK_CONFIGURE_PATH=%@ %@ -size %dx%d xc:white", path("").string(),
                                           bench::kMagick, edge, edge);
        // Each photo is decoded at the size its picture needs: the background as Kadrix fetches
        // it (fitted into the square, then stretched to fill it), a cell's photo filling its cell.
        const int fittedHeight = edge * kPhotoHeight / kPhotoWidth;
        command += base::format(" \\( -define jpeg:size=%dx%d %@ -resize %dx%d^ -gravity center -extent %dx%d \\)"
                                " -gravity northwest -compose over -composite",
                                edge, fittedHeight, photoFiles_[4].string(), edge, edge, edge, edge);
        for (std::size_t i = 0; i < 4; ++i) {
            // Each cell's frame is laid out in the E × E square and rounded to whole pixels before
            // its size and origin are used.
            const base::Rect cell = collage_->cells()[i]->cellFrameInParentFrame(square, true).integral();
            const int w = int(cell.width()), h = int(cell.height());
            // The decode hint fills the cell: for a cell of 1000x1000, max(1000, 1000 × 4 / 3 =
            // 1333) = 1333 wide and 1333 × 3 / 4 = 999 high.
            const int fillWidth = std::max(w, h * kPhotoWidth / kPhotoHeight);
            // Per cell: decode, fill and crop, the curves via -clut, the overlay stretched to the
            // cell (!) and blended, the adjustments, then placed at the cell's top left.
            command += base::format(
                " \\( -define jpeg:size=%dx%d %@ -resize %dx%d^ -gravity center -extent %dx%d %@ -clut"
                " \\( %@ -resize %dx%d! \\) -compose overlay -composite %@ \\)"
                " -gravity northwest -geometry +%d+%d -compose over -composite",
                fillWidth, fillWidth * kPhotoHeight / kPhotoWidth, photoFiles_[i].string(), w, h, w, h,
                path("curves.ppm").string(),
                path("overlay.png").string(), w, h, kMagickAdjustments, int(cell.minX()), int(cell.minY()));
        }
        const auto& stickers = manager_->addedStickers();
        for (std::size_t i = 0; i < stickers.size(); ++i) {
            const auto& view = *stickers[i];
            const double s = KXRenderer::transformScale(view.transform());
            const double degrees = KXRenderer::transformRotation(view.transform()) * 180 / M_PI;
            // The sticker's side is its image view's width in screen points, times r and its
            // transform's scale.
            const int side = int(view.imageView()->frame().width() * r * s);
            // With center gravity the offset is measured from the square's centre, so it is the
            // sticker's centre × r less E / 2.
            command += base::format(" \\( %@ -resize %dx%d -background none -rotate %f \\)"
                                    " -gravity center -geometry %+d%+d -compose over -composite",
                                    stickerFiles_[i].string(), side, side, degrees,
                                    int(view.center().x * r - edge / 2.0), int(view.center().y * r - edge / 2.0));
        }
        const auto& boxes = manager_->addedTextFieds();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& box = *boxes[i];
            // When no font file is found for the view's font, ImageMagick gets DejaVu-Sans.
            const auto font = graphics::fontFile(box.textView()->font().name);
            const double degrees = KXRenderer::transformRotation(box.transform()) * 180 / M_PI;
            // The same angle for both axes of -annotate rotates the text without shearing it; the
            // point size is scaled by r like the positions.
            command +=
                base::format(" -gravity center -font %@ -pointsize %f -fill '%@' -annotate %fx%f%+d%+d '%@'",
                             font ? font->string() : std::string("DejaVu-Sans"), box.textView()->font().pointSize * r,
                             textColors_[i], degrees, degrees, int(box.center().x * r - edge / 2.0),
                             int(box.center().y * r - edge / 2.0), box.textView()->text());
        }
        command += " " + bench::magickAlbumJpegOutput(exportedFile("magick", edge).string());
        return command;
    }

    // The folder that holds the library, the index, ImageMagick's inputs and the exported files.
    bench::Workspace workspace_{"export-bench"};
    std::vector<fs::path> photoFiles_;
    std::vector<fs::path> stickerFiles_;
    std::vector<std::string> textColors_;
    std::shared_ptr<photos::Store> library_;
    std::shared_ptr<KXCollage> collage_;
    std::shared_ptr<KXLayoutManager> manager_;
    std::shared_ptr<graphics::Image> exported_;
    // Counted on the main queue by the delegate calls; build() waits for it to reach 3.
    int passesEnded_ = 0;
    Holding beforeFirstExport_;
};

// ---- Timed runs and the table ------------------------------------------------

// Each row's peaks, in megabytes; the reporter keeps the median time.
std::map<std::string, std::vector<double>>& peaks()
{
    // Every run's peak is kept here, because the reporter keeps only the median time.
    static std::map<std::string, std::vector<double>> kept;
    return kept;
}

std::string rowName(const char* who, int edge)
{
    // E.g. kadrix/export/2048, the name --benchmark_filter matches in the note printed below.
    return base::format("%@/export/%d", who, edge);
}

void timed(benchmark::State& state, const std::string& name, const std::function<Cost()>& run)
{
    for (auto _ : state) {
        const Cost cost = run();
        // A failed export ends the row with an error instead of counting a NaN time.
        if (std::isnan(cost.milliseconds)) {
            state.SkipWithError(("failed: " + name).c_str());
            return;
        }
        // Manual time in seconds, so the reporter's median is the measured export, not the loop's
        // overhead.
        state.SetIterationTime(cost.milliseconds / 1000);
        state.counters["peak_MB"] = cost.peakMB;
        peaks()[name].push_back(cost.peakMB);
    }
}

void registerRun(const std::string& name, std::function<Cost()> run)
{
    bench::reportMedianOf(
        benchmark::RegisterBenchmark(name.c_str(), [name, run](benchmark::State& s) { timed(s, name, run); })
            ->UseManualTime()
            ->Iterations(1),
        5);
}

void registerRuns()
{
    // Kadrix and ImageMagick are registered alternately, edge by edge, and each run reaches
    // Composition::shared(), so the first one builds the composition.
    for (int edge : kSizes) {
        registerRun(rowName("kadrix", edge), [edge] { return Composition::shared().exportWithKadrix(edge); });
        registerRun(rowName("magick", edge), [edge] { return Composition::shared().exportWithMagick(edge); });
    }
}

void printStages(const bench::CollectingReporter& reporter)
{
    std::printf("\nKadrix's export by stage, ms (medians; the four cells' stages run at once, each cell counted)\n");
    std::printf("%-42s", "stage");
    for (int edge : kSizes)
        std::printf(" %8d", edge);
    std::printf("\n");
    const std::vector<std::string> stages = {
        stageName(KXRenderer::Stage::CellPhoto), stageName(KXRenderer::Stage::CellEffects),
        stageName(KXRenderer::Stage::Background), stageName(KXRenderer::Stage::Pictures),
        stageName(KXRenderer::Stage::Drawing),   kEncodeStage};
    for (const std::string& stage : stages) {
        std::printf("%-42s", stage.c_str());
        for (int edge : kSizes)
            std::printf(" %8.1f", stageTimes().median(edge, stage));
        std::printf("\n");
    }
    std::printf("%-42s", "the whole export, as above");
    // The whole-export row comes from the reporter's median, so it can be read against the stage
    // medians above it.
    for (int edge : kSizes)
        std::printf(" %8.0f", reporter.milliseconds(rowName("kadrix", edge)));
    std::printf("\n");
}

void printTable(const bench::CollectingReporter& reporter)
{
    std::printf("\nExport of the composition, medians of five interleaved runs; ratio = ImageMagick / Kadrix (above 1: Kadrix is "
                "faster or smaller)\n");
    std::printf("%6s | %10s %9s | %10s %9s | %7s %7s\n", "E", "kadrix ms", "peak MB", "magick ms", "peak MB", "time",
                "memory");
    // Median of a row's peaks, or NaN if it never ran.
    const auto peak = [](const std::string& name) {
        const auto found = peaks().find(name);
        return found == peaks().end() ? NAN : bench::median(found->second);
    };
    for (int edge : kSizes) {
        const std::string ours = rowName("kadrix", edge), theirs = rowName("magick", edge);
        const double ourTime = reporter.milliseconds(ours), theirTime = reporter.milliseconds(theirs);
        // Ratios are ImageMagick over Kadrix: 600 ms against 300 ms prints 2.00x.
        std::printf("%6d | %10.0f %9.0f | %10.0f %9.0f | %6.2fx %6.2fx\n", edge, ourTime, peak(ours), theirTime,
                    peak(theirs), theirTime / ourTime, peak(theirs) / peak(ours));
    }
    std::printf("\nThe files written, as ImageMagick reads them:\n");
    for (int edge : kSizes) {
        for (const char* who : {"kadrix", "magick"})
            std::printf("%-7s %d: %s\n", who, edge,
                        bench::describeJpeg(Composition::shared().exportedFile(who, edge)).c_str());
    }
    std::printf("\nThe peaks come from one process exporting at both sizes, one export after another: what an export "
                "freed goes back half a second after it ends, so an export that follows another at once starts with "
                "some of what the last one left (run one size alone, --benchmark_filter=kadrix/export/2048, for an "
                "editor set to that size).\n");
    // By now shared() has already built the composition, so this reads the snapshot taken at its
    // end.
    const Holding& held = Composition::shared().beforeFirstExport();
    std::printf("\nBefore the first export: %.0f MB resident, %.0f MB of it in use by malloc\n", held.residentMB,
                held.mallocInUseMB);
    printStages(reporter);
}

}  // namespace

int main(int argc, char** argv)
{
    // Set up before any composition is built, since the text boxes need the GUI application.
    ui::testing::setUp();  // text is laid out by the GUI application
    device::setApplicationState(device::ApplicationState::Active);
    // Registered before bench::run, so the rows exist when the command line's filter is applied.
    registerRuns();
    return bench::run(argc, argv, printTable);
}
