// What the program holds at each point of a session, offscreen as the tests
// drive it: resident memory (VmRSS) and malloc's bytes in use (heap and mapped
// chunks, all arenas), with Qt and the window alone as the floor; then the
// picker over a library of four 48-megapixel photos, the editor with the four in
// a collage, its export at 3072 (the resident peak while it is made) and the
// share screen it opens, the camera (the synthetic cameras at their real rate)
// opened from the editor, a photo and a two-second recording taken, the
// recording's player shown and closed, the camera closed, and the editor left
// for the picker again. Beside it, ImageMagick makes the same collage from the
// same files at the same size (each photo decoded at the size its cell needs,
// fitted into it, written as the album's JPEG), its peak measured around its
// process alone. Each point is taken once the screen has been left alone for a
// second. Each run is a fresh process of each (this program started again, and
// the peer), one after the other; the table gives the medians of the runs and the
// load average around them.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainStoryboard.h"
#include "base/Format.h"
#include "camera/CWCameraContainer.h"
#include "camera/CWCameraViewController.h"
#include "collage/KXCollageManager.h"
#include "common/Common.h"
#include "common/KXSizeCommon.h"
#include "content/KXCacheManager.h"
#include "dispatch/Exit.h"
#include "dispatch/Testing.h"
#include "editor/ImageLayoutViewController.h"
#include "graphics/BitmapAllocation.h"
#include "graphics/ImageCodec.h"
#include "library/KXLibraryViewController.h"
#include "media/CaptureDeviceDiscovery.h"
#include "photos/Store.h"
#include "sensors/LocationManager.h"
#include "sensors/MotionManager.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/PhotoLibrary.h"
#include "support/Workspace.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/OffscreenHost.h"
#include "ui/Storyboard.h"
#include "ui/Testing.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kPhotoCount = 4;
constexpr int kPhotoWidth = 8000, kPhotoHeight = 6000;  // 48 megapixels
constexpr int kExportEdge = 3072;
constexpr int kRuns = 5;
constexpr std::string_view kSessionChild = "--session-over";

const char* const kPoints[] = {
    "floor: Qt and the window, no screen",
    "the picker shown",
    "the editor, a four-photo collage",
    "its export at 3072: the peak while it is made",
    "the export's share screen shown",
    "the camera open (the share screen closed)",
    "after a photo and a 2 s recording",
    "the recording's player shown",
    "the player closed",
    "the camera closed",
    "the editor closed, the picker again",
};
constexpr std::size_t kPointCount = std::size(kPoints);
constexpr std::size_t kEditorPoint = 2;
constexpr std::size_t kExportPoint = 3;

struct Holding {
    double residentMB = 0;
    double mallocInUseMB = 0;
};

double mallocInUseMB()
{
    const auto heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1 << 20);
}

Holding holdingNow()
{
    return {bench::residentMB(), mallocInUseMB()};
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    return base::format("%.2f %.2f %.2f", one, five, fifteen);
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 60s)
{
    return dispatch::testing::runMainQueueUntil(condition, limit);
}

// Real time passes, the main queue and the screen's animations with it.
void letRun(std::chrono::milliseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        ui::testing::advance(ui::testing::kFrame);
        dispatch::testing::runMainQueueUntil([] { return false; }, 16ms);
    }
}

// The collage the session's editor shows: the first of four cells.
std::shared_ptr<KXCollage> fourCellCollage()
{
    KXCollageManager::sharedInstance().loadCollages();
    const auto collages = KXCollageManager::sharedInstance().collages();
    const auto four = std::find_if(collages.begin(), collages.end(),
                                   [](const auto& collage) { return collage->cells().size() == 4; });
    return four == collages.end() ? nullptr : *four;
}

// One session in this process, as a person goes through it; prints each point's holding.
class Session {
public:
    explicit Session(const fs::path& photos) : window_(ui::Window::create()), host_(window_)
    {
        window_->makeKeyAndVisible();
        settle();
        note();
        openLibrary(photos);
        showPicker();
        note();
        openEditor();
        note();
        exportCollage();
        note();
        openCamera();
        note();
        takePhotoAndRecording();
        note();
        showPlayer();
        note();
        closePlayer();
        note();
        closeCamera();
        note();
        closeEditor();
        note();
    }

private:
    void settle()
    {
        ui::testing::advance(1);
        dispatch::testing::runMainQueueUntilIdle();
        host_.renderFrame();
    }
    static void print(const Holding& held)
    {
        std::printf("%.3f %.3f\n", held.residentMB, held.mallocInUseMB);
        std::fflush(stdout);
    }
    // Each point once the screen has been left alone for a second, as a person looks
    // at it: what image work freed goes back half a second after the work rests.
    void note()
    {
        letRun(1000ms);
        settle();
        print(holdingNow());
    }
    static void check(bool done, const char* what)
    {
        if (!done) {
            std::fprintf(stderr, "screen_memory_bench: %s did not happen\n", what);
            std::_Exit(1);
        }
    }

    // A library of its own (links to the cached photos), as the camera adds to it.
    void openLibrary(const fs::path& photos)
    {
        const fs::path root = workspace_.path("library");
        fs::create_directories(root);
        for (const auto& file : fs::directory_iterator(photos))
            fs::create_hard_link(file.path(), root / file.path().filename());
        library_ = photos::Store::open(root, workspace_.path("index.sqlite")).value();
        library_->refresh();
        photos::Store::setShared(library_);
    }

    void showPicker()
    {
        registerMainStoryboard();
        navigation_ = std::static_pointer_cast<ui::NavigationController>(
            ui::Storyboard::storyboardWithName("MainStoryboard")->instantiateInitialViewController());
        picker_ = std::static_pointer_cast<KXLibraryViewController>(navigation_->topViewController());
        window_->setRootViewController(navigation_);
        settle();
        check(waitFor([&] { return picker_->phLocalItems.size() >= std::size_t(kPhotoCount); }), "the picker's listing");
        letRun(1500ms);  // its thumbnails drawn
    }

    // The library's photos by file name, the order the peer's command takes them in.
    std::vector<photos::AssetRecord> photosByName() const
    {
        auto assets = library_->assets();
        std::sort(assets.begin(), assets.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
        return assets;
    }

    // What the picker hands the editor: a library photo at the editor's working size.
    std::shared_ptr<graphics::Image> editorPhoto(const photos::AssetRecord& asset) const
    {
        return graphics::decodeThumbnail(library_->root() / asset.path, int(KXSizeCommon::editorImageSize())).value();
    }

    void openEditor()
    {
        const auto assets = photosByName();
        picker_->openImage(editorPhoto(assets.at(0)));
        settle();
        editor_ = std::dynamic_pointer_cast<ImageLayoutViewController>(navigation_->topViewController());
        check(editor_ != nullptr, "the editor's opening");
        const auto collage = fourCellCollage();
        check(collage != nullptr, "a four-cell collage");
        editor_->layoutManager->setCollage(collage);
        for (int cell = 0; cell < 4; ++cell)
            editor_->layoutManager->setImage(editorPhoto(assets.at(std::size_t(cell))),
                                             assets[std::size_t(cell)].localIdentifier(), cell);
        const auto& caches = KXCacheManager::sharedManager();
        check(waitFor([&] { return caches.filterThumbCache()->fillsRunning() == 0; }, 120s), "the tray's previews");
        letRun(500ms);
    }

    // The editor's share: the export, then the share screen with its picture. The
    // peak counts from what the editor held.
    void exportCollage()
    {
        Common::setExportImageSize(kExportEdge);
        bench::resetPeakResident();
        editor_->share();
        check(waitFor([&] { return navigation_->presentedViewController() != nullptr; }, 120s), "the export");
        print({bench::peakResidentMB(), mallocInUseMB()});
        letRun(1000ms);
        share_ = navigation_->presentedViewController();
    }

    void openCamera()
    {
        editor_->shareControllerWantsDismiss(*share_);
        share_.reset();
        letRun(1000ms);
        check(navigation_->presentedViewController() == nullptr, "the share screen's closing");
        media::CaptureDeviceDiscovery::useSyntheticDevices({});
        sensors::MotionManager::useScript(sensors::AccelerometerScript{});
        sensors::LocationManager::useScript(sensors::LocationScript{});
        editor_->openCamera();
        settle();
        container_ = std::dynamic_pointer_cast<CWCameraContainer>(navigation_->presentedViewController());
        check(container_ != nullptr, "the camera's opening");
        camera_ = container_->defaultCameraViewController();
        check(waitFor([&] { return camera_->cameraManager()->captureSession()->isRunning(); }), "the camera's start");
        letRun(1000ms);
    }

    void takePhotoAndRecording()
    {
        const std::size_t before = library_->assets().size();
        camera_->cameraViewStartRecording();
        check(waitFor([&] { return library_->assets().size() > before && !camera_->isProcessingPhoto(); }),
              "the photo");
        camera_->cameraViewStartVideoMode();
        letRun(500ms);
        check(camera_->cameraViewStartRecordingVideo(), "the recording's start");
        letRun(2000ms);
        camera_->cameraViewPauseRecordingVideo();
        letRun(500ms);
    }

    void showPlayer()
    {
        camera_->renderVideo();
        letRun(2000ms);
        check(camera_->videoPlayback() != nullptr, "the player");
    }

    void closePlayer()
    {
        container_->backFromController(camera_->videoPlayback());
        letRun(1000ms);
    }

    // Over a recording the camera asks first; Delete closes it.
    void closeCamera()
    {
        camera_->closeCamera();
        if (const auto alert = ui::AlertView::visibleAlert()) {
            camera_->alertViewClickedButtonAtIndex(*alert, 1);
            alert->dismissWithClickedButtonIndex(1, false);
        }
        camera_.reset();
        container_.reset();
        letRun(1000ms);
        check(navigation_->presentedViewController() == nullptr, "the camera's closing");
    }

    // The header's start over, answered yes.
    void closeEditor()
    {
        editor_->askForCancelAndReset();
        const auto alert = ui::AlertView::visibleAlert();
        check(alert != nullptr, "the start-over question");
        editor_->alertViewClickedButtonAtIndex(*alert, 1);
        alert->dismissWithClickedButtonIndex(1, false);
        editor_.reset();
        letRun(1000ms);
        check(navigation_->topViewController() == picker_, "the editor's closing");
    }

    bench::Workspace workspace_{"screen-memory"};
    std::shared_ptr<ui::Window> window_;
    ui::OffscreenHost host_;
    std::shared_ptr<photos::Store> library_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<KXLibraryViewController> picker_;
    std::shared_ptr<ImageLayoutViewController> editor_;
    std::shared_ptr<ui::ViewController> share_;
    std::shared_ptr<CWCameraContainer> container_;
    std::shared_ptr<CWCameraViewController> camera_;
};

int runSession(const fs::path& photos)
{
    graphics::mapLargeBitmapsOnTheirOwn();
    ui::testing::setUp();
    { Session session(photos); }
    photos::Store::setShared(nullptr);
    dispatch::stopQueues();
    return 0;
}

// The session's collage in one ImageMagick command from the same files, in the
// same cells (by file name): each photo decoded
// at the size its cell needs (the decoder's own scaling), fitted into the cell and
// centred, as the export lays it.
std::string magickCollageCommand(const std::vector<fs::path>& photos, const fs::path& folder)
{
    const auto collage = fourCellCollage();
    if (!collage)
        return {};
    const base::Rect square{0, 0, double(kExportEdge), double(kExportEdge)};
    std::string command = base::format("MAGICK_CONFIGURE_PATH=%@ %@ -size %dx%d xc:white",
                                       bench::shellQuoted(folder.string()), bench::kMagick, kExportEdge, kExportEdge);
    for (std::size_t i = 0; i < collage->cells().size(); ++i) {
        const base::Rect cell = collage->cells()[i]->cellFrameInParentFrame(square, true).integral();
        const double fit = std::min(cell.width() / kPhotoWidth, cell.height() / kPhotoHeight);
        const int w = int(kPhotoWidth * fit), h = int(kPhotoHeight * fit);
        command += base::format(" \\( -define jpeg:size=%dx%d %@ -resize %dx%d! \\) -gravity northwest -geometry +%d+%d"
                                " -compose over -composite",
                                w, h, bench::shellQuoted(photos[i].string()), w, h,
                                int(cell.minX() + (cell.width() - w) / 2), int(cell.minY() + (cell.height() - h) / 2));
    }
    return command + " " + bench::magickAlbumJpegOutput(bench::shellQuoted((folder / "collage.jpg").string()));
}

// Each point's holdings over the runs, and the peer's peaks.
struct Runs {
    std::vector<std::vector<Holding>> points = std::vector<std::vector<Holding>>(kPointCount);
    std::vector<double> magickPeaks;
};

bool runFreshProcess(const fs::path& photos, Runs& runs)
{
    const std::string command = base::format("%@ %@ %@", bench::shellQuoted(fs::read_symlink("/proc/self/exe")),
                                             kSessionChild, bench::shellQuoted(photos));
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    std::vector<Holding> points;
    Holding held;
    while (std::fscanf(child, "%lf %lf", &held.residentMB, &held.mallocInUseMB) == 2)
        points.push_back(held);
    if (pclose(child) != 0 || points.size() != kPointCount)
        return false;
    for (std::size_t point = 0; point < kPointCount; ++point)
        runs.points[point].push_back(points[point]);
    return true;
}

double medianOf(const std::vector<Holding>& runs, double Holding::*field)
{
    std::vector<double> values;
    for (const auto& held : runs)
        values.push_back(held.*field);
    return bench::median(values);
}

void printTable(const Runs& runs, const std::string& loadBefore, const std::string& loadAfter)
{
    std::printf("Memory by screen: medians of %d fresh processes, %d photos of %dx%d in the library; "
                "load average %s before, %s after\n\n",
                kRuns, kPhotoCount, kPhotoWidth, kPhotoHeight, loadBefore.c_str(), loadAfter.c_str());
    std::printf("| point | resident MB | malloc in use MB |\n|---|---|---|\n");
    for (std::size_t point = 0; point < kPointCount; ++point)
        std::printf("| %s | %.0f | %.0f |\n", kPoints[point], medianOf(runs.points[point], &Holding::residentMB),
                    medianOf(runs.points[point], &Holding::mallocInUseMB));
    const double magick = bench::median(runs.magickPeaks);
    std::printf("\nImageMagick making the same collage at %d from the same files: peak %.0f MB (medians); "
                "the editor holds %.2fx that, its export's peak is %.2fx\n",
                kExportEdge, magick, medianOf(runs.points[kEditorPoint], &Holding::residentMB) / magick,
                medianOf(runs.points[kExportPoint], &Holding::residentMB) / magick);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("KADRIX_PHOTOS_PERMISSION", "authorized", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 3 && argv[1] == kSessionChild)
        return runSession(argv[2]);
    bench::useOwnHome();
    ui::testing::setUp();
    const bench::PhotoLibrary photos(kPhotoCount, kPhotoWidth, kPhotoHeight);
    const bench::Workspace workspace("screen-memory-peer");
    bench::writeRoomyMagickPolicy(workspace.path(""));
    const std::string magick = magickCollageCommand(photos.files(), workspace.path(""));
    if (magick.empty()) {
        std::fprintf(stderr, "screen_memory_bench: no four-cell collage: build Kadrix.bundle first\n");
        return 1;
    }
    const std::string loadBefore = loadAverage();
    Runs runs;
    for (int run = 0; run < kRuns; ++run) {
        if (!runFreshProcess(photos.root(), runs)) {
            std::fprintf(stderr, "screen_memory_bench: a session failed\n");
            return 1;
        }
        const bench::Cost peer = bench::runMeasured(magick);
        if (std::isnan(peer.peakMB))
            return 1;
        runs.magickPeaks.push_back(peer.peakMB);
    }
    printTable(runs, loadBefore, loadAverage());
    return 0;
}
