// What the program holds at each point of a session, offscreen as the tests
// drive it: resident memory (VmRSS) and malloc's bytes in use (heap and mapped
// chunks, all arenas), with Qt and the window alone as the floor; then the
// picker over a library of 12-megapixel photos, the editor with a four-photo
// collage, the camera (the synthetic cameras at their real rate) opened from
// the editor, a photo and a two-second recording taken, the recording's
// player shown and closed, the camera closed, and the editor left for the
// picker again. Each run is a fresh process (this program started again); the
// table gives the medians of the runs and the load average around them.

#include <malloc.h>

#include <algorithm>
#include <chrono>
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

constexpr int kPhotoCount = 60;
constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr int kRuns = 5;
constexpr std::string_view kSessionChild = "--session-over";

const char* const kPoints[] = {
    "floor: Qt and the window, no screen",
    "the picker shown",
    "the editor, a four-photo collage",
    "the camera open",
    "after a photo and a 2 s recording",
    "the recording's player shown",
    "the player closed",
    "the camera closed",
    "the editor closed, the picker again",
};
constexpr std::size_t kPointCount = std::size(kPoints);

struct Holding {
    double residentMB = 0;
    double mallocInUseMB = 0;
};

Holding holdingNow()
{
    std::ifstream status("/proc/self/status");
    double residentKB = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            residentKB = std::stod(line.substr(6));
    }
    const auto heap = mallinfo2();
    return {residentKB / 1024.0, double(heap.uordblks + heap.hblkhd) / (1 << 20)};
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
    void note()
    {
        settle();
        const Holding held = holdingNow();
        std::printf("%.3f %.3f\n", held.residentMB, held.mallocInUseMB);
        std::fflush(stdout);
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

    // What the picker hands the editor: a library photo at the editor's working size.
    std::shared_ptr<graphics::Image> editorPhoto(std::size_t index) const
    {
        const auto assets = library_->assets();
        return graphics::decodeThumbnail(library_->root() / assets.at(index).path,
                                         int(KXSizeCommon::editorImageSize()))
            .value();
    }

    void openEditor()
    {
        picker_->openImage(editorPhoto(0));
        settle();
        editor_ = std::dynamic_pointer_cast<ImageLayoutViewController>(navigation_->topViewController());
        check(editor_ != nullptr, "the editor's opening");
        KXCollageManager::sharedInstance().loadCollages();
        const auto collages = KXCollageManager::sharedInstance().collages();
        const auto four = std::find_if(collages.begin(), collages.end(),
                                       [](const auto& collage) { return collage->cells().size() == 4; });
        check(four != collages.end(), "a four-cell collage");
        editor_->layoutManager->setCollage(*four);
        const auto assets = library_->assets();
        for (int cell = 0; cell < 4; ++cell)
            editor_->layoutManager->setImage(editorPhoto(std::size_t(cell)), assets[std::size_t(cell)].localIdentifier(),
                                             cell);
        const auto& caches = KXCacheManager::sharedManager();
        check(waitFor([&] { return caches.filterThumbCache()->fillsRunning() == 0; }, 120s), "the tray's previews");
        letRun(500ms);
    }

    void openCamera()
    {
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

// Each point's holdings over the runs.
using Runs = std::vector<std::vector<Holding>>;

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
        runs[point].push_back(points[point]);
    return true;
}

void printTable(const Runs& runs, const std::string& loadBefore, const std::string& loadAfter)
{
    std::printf("Memory by screen: medians of %d fresh processes, %d photos of %dx%d in the library; "
                "load average %s before, %s after\n\n",
                kRuns, kPhotoCount, kPhotoWidth, kPhotoHeight, loadBefore.c_str(), loadAfter.c_str());
    std::printf("| point | resident MB | malloc in use MB |\n|---|---|---|\n");
    for (std::size_t point = 0; point < kPointCount; ++point) {
        std::vector<double> resident, inUse;
        for (const auto& held : runs[point]) {
            resident.push_back(held.residentMB);
            inUse.push_back(held.mallocInUseMB);
        }
        std::printf("| %s | %.0f | %.0f |\n", kPoints[point], bench::median(resident), bench::median(inUse));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("KADRIX_PHOTOS_PERMISSION", "authorized", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 3 && argv[1] == kSessionChild)
        return runSession(argv[2]);
    const bench::PhotoLibrary photos(kPhotoCount, kPhotoWidth, kPhotoHeight);
    const std::string loadBefore = loadAverage();
    Runs runs(kPointCount);
    for (int run = 0; run < kRuns; ++run) {
        if (!runFreshProcess(photos.root(), runs)) {
            std::fprintf(stderr, "screen_memory_bench: a session failed\n");
            return 1;
        }
    }
    printTable(runs, loadBefore, loadAverage());
    return 0;
}
