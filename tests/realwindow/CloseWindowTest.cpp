/*
 * Runs the program in a real window, closes it through the window manager, and expects it to exit
 * with status 0 within the deadline. It does this twice: once while the picker is still reading a
 * 400-photo library, and once with a photo open in the editor. fillPictures writes the library
 * before the window starts. If there is no virtual display, the test is skipped.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "RealWindow.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"

using realwindow::Area;
using realwindow::RealWindow;

namespace {

constexpr auto kExitDeadline = std::chrono::seconds(30);
// Captures start below the top 20 rows, so the status bar's changes do not count.
constexpr Area kBelowStatusBar{0, 20, 375, 647};
constexpr int kFirstPhotoX = 60, kFirstPhotoY = 120;

// Where the window is when it is closed.
struct CloseCase {
    const char* name;
    // Enough photos that the library's scan and previews are still at work when the window closes.
    int photos;
    bool inTheEditor;
};

void PrintTo(const CloseCase& closeCase, std::ostream* out)
{
    *out << closeCase.name;
}

// A crash reads, for example, "ended by signal 11" rather than an exit status.
std::string describe(int status)
{
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

// One photo written under many names, each a photo of its own to the library.
void fillPictures(int count)
{
    // The casts wrap, so red follows y and green follows x modulo 256; row 300, for example, gets
    // red 44.
    auto bitmap = std::make_shared<graphics::Bitmap>(640, 480);
    for (int y = 0; y < bitmap->height(); ++y)
        for (int x = 0; x < bitmap->width(); ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = std::uint8_t(y);
            p[1] = std::uint8_t(x);
            p[2] = 90;
            p[3] = 255;
        }
    // The photo is encoded once, then written count times as IMG_1000.jpg onward; 400 photos end
    // at IMG_1399.jpg.
    const auto jpeg = graphics::encodeJPEG(*graphics::Image::create(bitmap), 0.9);
    ASSERT_TRUE(jpeg);
    const std::filesystem::path pictures = std::getenv("KADRIX_PICTURES_DIR");
    for (int i = 0; i < count; ++i)
        std::ofstream(pictures / ("IMG_" + std::to_string(1000 + i) + ".jpg"), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
}

class CloseWindowTest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseWindowTest, TheWindowManagersCloseEndsTheProgramCleanly)
{
    fillPictures(GetParam().photos);
    RealWindow window({"KADRIX_PHOTOS_PERMISSION=authorized"});
    if (window.displayUnavailable())
        GTEST_SKIP() << "No virtual display: " << window.failure();
    ASSERT_EQ(window.failure(), "") << window.programLog();
    if (GetParam().inTheEditor) {
        window.waitUntilStill(kBelowStatusBar);
        const auto picker = window.capture(kBelowStatusBar);
        window.tap(kFirstPhotoX, kFirstPhotoY);
        // At least 2000 pixels must change within 10 seconds, which means the picker gave way to
        // the editor.
        ASSERT_TRUE(window.waitForChange(picker, 2000, std::chrono::seconds(10))) << "the editor did not open";
    }

    window.closeByWindowManager();
    // The result is empty if the program is still running when the deadline passes.
    const auto status = window.waitForExit(kExitDeadline);
    ASSERT_TRUE(status) << "the program still runs after its window was closed\n" << window.programLog();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe(*status) << "\n" << window.programLog();
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseWindowTest,
                         testing::Values(CloseCase{"PickerWhileTheLibraryIsRead", 400, false},
                                         CloseCase{"EditorWithAPhoto", 2, true}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

}  // namespace
