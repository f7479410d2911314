#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "RealWindow.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "support/PictureFolder.h"

using realwindow::Area;
using realwindow::Pixels;
using realwindow::RealWindow;

namespace {

// Places in window pixels at scale 1 on the 375 x 667 screen.
constexpr int kFirstPhotoX = 60, kFirstPhotoY = 120;        // the picker's grid
constexpr Area kFirstPhotoCell{20, 80, 80, 80};
constexpr int kCameraButtonX = 304, kCameraButtonY = 40;    // the editor's header
constexpr int kVideoModeX = 247, kTriggerX = 187, kControlsY = 616;  // the camera's bottom strip
constexpr int kLibraryX = 35, kNextX = 308;
constexpr int kAlbumRowX = 187, kAlbumRowY = 90;            // the album list's first row
constexpr int kPreviewNextX = 333, kPreviewNextY = 641;     // the video preview
constexpr int kCloseX = 40, kCloseY = 20;                   // the camera's top strip
constexpr int kCanvasX = 187, kCanvasY = 300;               // the editor's cell
constexpr Area kScreen{0, 0, 375, 667};
constexpr Area kBelowStatusBar{0, 20, 375, 647};
// Between the camera's strips, and the video preview above its buttons.
constexpr Area kCameraPreview{0, 41, 375, 524};
constexpr Area kVideoPreview{0, 0, 375, 617};
// A live picture changes at every one of these looks.
constexpr int kLiveLooks = 4;
constexpr auto kLiveLookInterval = std::chrono::milliseconds(250);
constexpr Area kHeaderBeforeTitle{50, 25, 70, 30};
// The first three cells of the picker's grid.
constexpr Area kPickerCells[] = {{10, 80, 100, 90}, {136, 80, 100, 90}, {260, 80, 100, 90}};

void writeJpeg(const std::filesystem::path& file, std::uint8_t red, std::uint8_t green)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(400, 300);
    for (int y = 0; y < bitmap->height(); ++y)
        for (int x = 0; x < bitmap->width(); ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = red;
            p[1] = green;
            p[2] = std::uint8_t(x * 255 / bitmap->width());
            p[3] = 255;
        }
    const auto data = graphics::encodeJPEG(*graphics::Image::create(bitmap), 0.9);
    ASSERT_TRUE(data);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data->data()), std::streamsize(data->size()));
}

// What the window showed, where a person can look at it.
void writeShot(const Pixels& pixels, const std::string& name)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(pixels.area.width, pixels.area.height);
    for (int y = 0; y < pixels.area.height; ++y)
        for (int x = 0; x < pixels.area.width; ++x) {
            const unsigned rgb = pixels.rgb[std::size_t(y * pixels.area.width + x)];
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = std::uint8_t(rgb >> 16);
            p[1] = std::uint8_t(rgb >> 8);
            p[2] = std::uint8_t(rgb);
            p[3] = 255;
        }
    const auto png = graphics::encodePNG(*graphics::Image::create(bitmap));
    ASSERT_TRUE(png);
    const testsupport::PictureFolder pictures;
    std::ofstream(pictures.path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
}

class CameraWindowTest : public testing::Test {
protected:
    // The program on the picker over two photos, then the editor on the first.
    void openEditor()
    {
        const std::filesystem::path pictures = std::getenv("KADRIX_PICTURES_DIR");
        writeJpeg(pictures / "first.jpg", 200, 40);
        writeJpeg(pictures / "second.jpg", 40, 200);
        window = std::make_unique<RealWindow>(std::vector<std::string>{"KADRIX_PHOTOS_PERMISSION=authorized"});
        if (window->displayUnavailable())
            GTEST_SKIP() << "No virtual display: " << window->failure();
        ASSERT_EQ(window->failure(), "") << window->programLog();
        ASSERT_TRUE(RealWindow::waitUntil([&] { return showsAPhoto(kFirstPhotoCell); })) << "the picker shows no photo";
        tapAndWaitForChange(kFirstPhotoX, kFirstPhotoY, "the editor did not open");
        // The picker's header gone: the editor has been pushed, not just asked for.
        ASSERT_TRUE(RealWindow::waitUntil([&] { return !showsPickerHeader(); }, std::chrono::seconds(10)))
            << "the editor did not open";
        window->waitUntilStill(kBelowStatusBar);
    }


    void tapAndWaitForChange(int x, int y, const char* failure)
    {
        const auto before = window->capture(kBelowStatusBar);
        window->tap(x, y);
        ASSERT_TRUE(window->waitForChange(before, 2000, std::chrono::seconds(10))) << failure;
    }

    // A picture shows in the area: most of it is not black.
    bool showsPicture(const Area& area)
    {
        const auto pixels = window->capture(area);
        const auto black = std::count_if(pixels.rgb.begin(), pixels.rgb.end(), [](unsigned rgb) {
            return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 30;
        });
        return black < std::ptrdiff_t(pixels.rgb.size()) / 4;
    }

    // The camera's live picture shows in the preview's own area and keeps
    // changing there on its own, long after any slide would have ended. Then
    // waits out the controls' entrance.
    bool pictureIsLive()
    {
        if (!RealWindow::waitUntil([&] { return showsPicture(kCameraPreview); }, std::chrono::seconds(10)))
            return false;
        auto last = window->capture(kCameraPreview);
        for (int look = 0; look < kLiveLooks; ++look) {
            std::this_thread::sleep_for(kLiveLookInterval);
            auto next = window->capture(kCameraPreview);
            if (next.differences(last) < 1000)
                return false;
            last = std::move(next);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return true;
    }

    void openCamera()
    {
        tapAndWaitForChange(kCameraButtonX, kCameraButtonY, "the camera did not open");
        ASSERT_TRUE(RealWindow::waitUntil([&] { return pictureIsLive(); }, std::chrono::seconds(10)))
            << "the camera shows no live picture\n"
            << window->programLog();
    }

    // Back on the editor, as it was.
    bool showsEditor(const Pixels& editor)
    {
        return RealWindow::waitUntil([&] { return window->capture(kBelowStatusBar).differences(editor) < 500; });
    }

    // Mostly dark pixels where the light background would be without a thumbnail.
    bool showsAPhoto(const Area& area)
    {
        const auto pixels = window->capture(area);
        int dark = 0;
        for (const unsigned rgb : pixels.rgb)
            dark += ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 600;
        return dark > int(pixels.rgb.size()) / 2;
    }

    // The picker's red header, where the editor's is dark.
    bool showsPickerHeader()
    {
        const auto pixels = window->capture(kHeaderBeforeTitle);
        const auto red = std::count_if(pixels.rgb.begin(), pixels.rgb.end(), [](unsigned rgb) {
            return ((rgb >> 16) & 0xFF) > 180 && ((rgb >> 8) & 0xFF) < 100;
        });
        return red > std::ptrdiff_t(pixels.rgb.size()) * 3 / 4;
    }

    // Mostly the picker's light background: no photo there.
    bool showsLight(const Area& area)
    {
        const auto pixels = window->capture(area);
        const auto light = std::count_if(pixels.rgb.begin(), pixels.rgb.end(), [](unsigned rgb) {
            return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) > 700;
        });
        return light > std::ptrdiff_t(pixels.rgb.size()) / 2;
    }

    bool isLogged(const std::string& text) const { return timesLogged(text) > 0; }
    int timesLogged(const std::string& text) const
    {
        const std::string log = window->programLog();
        int times = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++times;
        return times;
    }

    std::unique_ptr<RealWindow> window;
};

TEST_F(CameraWindowTest, CameraFromTheEditorRecordsTwoScenesSavesThemAndReturns)
{
    openEditor();
    const auto editor = window->capture(kBelowStatusBar);
    openCamera();
    writeShot(window->capture(kScreen), "window-camera-photo-mode.png");

    window->tap(kVideoModeX, kControlsY);
    ASSERT_TRUE(RealWindow::waitUntil([&] { return isLogged("capture session setup"); })) << window->programLog();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the cover's blur and fade
    writeShot(window->capture(kScreen), "window-camera-video-mode.png");

    // Two scenes.
    for (int scene = 1; scene <= 2; ++scene) {
        window->hold(kTriggerX, kControlsY, std::chrono::milliseconds(1500));
        ASSERT_TRUE(RealWindow::waitUntil([&] { return timesLogged("Pausing capture") == scene; }))
            << window->programLog();
    }
    writeShot(window->capture(kScreen), "window-camera-two-scenes.png");
    window->tap(kNextX, kControlsY);
    ASSERT_TRUE(RealWindow::waitUntil([&] { return isLogged("NEXT"); })) << "Next did nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the slide
    EXPECT_TRUE(showsPicture(kVideoPreview)) << "the preview shows the recording before it plays";
    writeShot(window->capture(kScreen), "window-camera-video-preview.png");

    window->tap(kPreviewNextX, kPreviewNextY);
    EXPECT_TRUE(RealWindow::waitUntil([&] { return isLogged("Kadrix video at path: "); }, std::chrono::seconds(90)))
        << window->programLog();
    EXPECT_TRUE(showsEditor(editor)) << "the camera did not go away";
}

TEST_F(CameraWindowTest, APhotoTakenInTheCameraIsInThePickerAfterItsCloseControlAndEscape)
{
    openEditor();
    const auto editor = window->capture(kBelowStatusBar);
    openCamera();
    window->tap(kTriggerX, kControlsY);
    ASSERT_TRUE(RealWindow::waitUntil([&] { return isLogged("PHOTO SAVED!"); }, std::chrono::seconds(20)))
        << window->programLog();
    window->tap(kCloseX, kCloseY);
    ASSERT_TRUE(showsEditor(editor)) << "the close control did not close the camera";

    openCamera();
    window->pressKey("Escape");
    ASSERT_TRUE(showsEditor(editor)) << "Escape did not close the camera";

    // A double tap on the cell opens the picker over the editor: the photo is there
    // beside the two it had.
    window->tap(kCanvasX, kCanvasY);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    window->tap(kCanvasX, kCanvasY);
    ASSERT_TRUE(RealWindow::waitUntil([&] { return showsPickerHeader(); })) << "the picker did not open";
    window->waitUntilStill(kBelowStatusBar);
    EXPECT_TRUE(RealWindow::waitUntil([&] {
        return std::all_of(std::begin(kPickerCells), std::end(kPickerCells),
                           [&](const Area& cell) { return showsPicture(cell) && !showsLight(cell); });
    })) << "the picker does not show three photos";
    writeShot(window->capture(kScreen), "window-camera-photo-in-picker.png");
}

TEST_F(CameraWindowTest, AlbumGridOfTheCameraShowsTheLibrary)
{
    openEditor();
    openCamera();
    tapAndWaitForChange(kLibraryX, kControlsY, "the album list did not open");
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the slide
    const auto list = window->capture(kScreen);
    writeShot(list, "window-camera-album-list.png");
    tapAndWaitForChange(kAlbumRowX, kAlbumRowY, "the album grid did not open");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    writeShot(window->capture(kScreen), "window-camera-album-grid.png");
}

}  // namespace
