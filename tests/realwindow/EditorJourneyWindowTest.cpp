// The editor's whole job in a real window, by real input: pick a photo, fill a
// two-cell collage, filter, sticker, text, crop and share to the album.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RealWindow.h"
#include "collage/KXCollageManager.h"
#include "common/Common.h"
#include "common/KXHeaderView.h"
#include "common/KXSizeCommon.h"
#include "device/Device.h"
#include "editor/trays/KXDoubleTrayWSelLarge.h"
#include "editor/trays/KXStickersTray.h"
#include "editor/trays/KXStitchesTray.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "ui/Keyboard.h"

using realwindow::Area;
using realwindow::Pixels;
using realwindow::RealWindow;
namespace fs = std::filesystem;

namespace {

// Starts the program again, off screen, with a file, and gives its exit status; the
// arguments go to it as they are, whatever the folders' names hold.
int secondStart(const std::filesystem::path& file)
{
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"};
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("QT_QPA_PLATFORM="))
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = KADRIX_PROGRAM;
    std::string argument = file.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* kScreenName = "iphone6";
constexpr int kPhotoCount = 4;
constexpr auto kStepDeadline = std::chrono::seconds(20);

// A checkerboard of its own colours: one photo is told from another at a glance.
void writePhoto(const fs::path& file, int index)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(800, 600);
    for (int y = 0; y < bitmap->height(); ++y)
        for (int x = 0; x < bitmap->width(); ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            const bool stripe = (x / 50 + y / 50) % 2 == 0;
            p[0] = std::uint8_t(stripe ? 60 * index : 230);
            p[1] = std::uint8_t(stripe ? 200 - 40 * index : 120);
            p[2] = std::uint8_t(x * 255 / bitmap->width());
            p[3] = 255;
        }
    const auto data = graphics::encodeJPEG(*graphics::Image::create(bitmap), 0.9);
    ASSERT_TRUE(data);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data->data()), std::streamsize(data->size()));
}

// Where the program lays out what the journey touches, in window points (the
// window is drawn at scale 1) on the screen profile it runs with.
struct Layout {
    double width = 0, height = 0;
    double header = 0;
    double tabBarHeight = 0, tabButton = 0, tabSpacing = 0;

    static Layout forScreen(const device::Screen& screen)
    {
        Layout l;
        l.width = screen.bounds.width;
        l.height = screen.bounds.height;
        l.header = KXHeaderView::barHeight();
        l.tabBarHeight = KXSizeCommon::editorTabBarHeight();
        l.tabButton = KXSizeCommon::editorTabBarButtonWidth();
        // As many buttons as fit, the last one half shown, the gaps shared out.
        const double shown = std::round(l.width / l.tabButton);
        l.tabSpacing = std::round((l.width - (shown - 0.5) * l.tabButton) / (shown - 1));
        return l;
    }

    // The photo grid: three squares a row, 10 points left for the gaps.
    base::Point gridItem(int index) const
    {
        const double side = (width - 10) / 3;
        return {(index % 3) * (side + 5) + side / 2, header + (index / 3) * (side + 5) + side / 2};
    }
    // The tab bar reaches one point below the screen; `scrolled` is how far it was moved.
    base::Point tabButtonAt(int index, double scrolled = 0) const
    {
        const double left = index * (tabButton + tabSpacing) - scrolled;
        const double x =
            std::clamp(left + tabButton / 2, std::max(left, 0.0) + 8, std::min(left + tabButton, width) - 8);
        return {x, height + 1 - tabBarHeight / 2};
    }
    // How far the tab bar scrolls at most.
    double tabBarEnd(int buttons) const
    {
        return buttons * tabButton + (buttons - 1) * tabSpacing - width;
    }
    // A tray lies on the tab bar's bottom edge.
    double trayTop(const base::Size& tray) const { return height + 1 - tray.height; }
    base::Point collageItem(int index) const
    {
        return {index * 60.0 + 25, trayTop(KXStitchesTray::bestFrameSize()) + 25};
    }
    // The filters tray hides its lower row: 35 points shorter than the trays of its kind.
    static base::Size filtersTray()
    {
        const base::Size kind = KXDoubleTrayWSelLarge::bestFrameSize();
        return {kind.width, kind.height - 35};
    }
    // Items 85 points wide, their pictures 15 points down (room for the lifted choice).
    base::Point filterItem(int index) const
    {
        return {index * 85.0 + 42.5, trayTop(filtersTray()) + 15 + 40};
    }
    // The stickers tray: each package opens with its 194-point banner, then items of 65 x 69.
    base::Point stickerItem(int index) const
    {
        return {194 + index * 65.0 + 32.5, trayTop(KXStickersTray::bestFrameSize()) + 34.5};
    }
    // The square canvas, centred between the header and the tab bar.
    base::Rect canvasSquare() const
    {
        const double room = height - header - tabBarHeight;
        const double side = std::min(width, room);
        return {(width - side) / 2, header + (room - side) / 2, side, side};
    }
    // The header's buttons: 60 x 50, their content 15 points down.
    base::Point headerLeftButton() const { return {-7 + 30, 15 + 25}; }
    base::Point headerRightButton() const { return {width - 53 + 30, 15 + 25}; }
    // The share screen's second row (the album), under the 100-point caption area.
    base::Point albumRow() const { return {width / 2, header + 100 + 55 + 27.5}; }
};

int rounded(double v)
{
    return int(std::lround(v));
}

class EditorJourneyWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        pictures = std::getenv("KADRIX_PICTURES_DIR");
        for (int i = 0; i < kPhotoCount; ++i)
            writePhoto(pictures / ("photo-" + std::to_string(i) + ".jpg"), i);
        auto profile = device::current();
        profile.screen = device::DeviceProfile::presetScreen(kScreenName);
        device::setCurrent(profile);
        layout = Layout::forScreen(*profile.screen);
        screen = {0, 20, rounded(layout.width), rounded(layout.height) - 20};
        KXCollageManager::sharedInstance().loadCollages();

        window = std::make_unique<RealWindow>(std::vector<std::string>{
            "KADRIX_PHOTOS_PERMISSION=authorized", std::string("KADRIX_SCREEN=") + kScreenName});
        if (window->displayUnavailable())
            GTEST_SKIP() << "No virtual display: " << window->failure();
        ASSERT_EQ(window->failure(), "") << window->programLog();
    }

    // Taps and polls until the area shows at least `atLeast` changed pixels, then
    // until it is still (an animation ending).
    ::testing::AssertionResult tapAndWait(base::Point at, const Area& area, int atLeast, const char* what,
                                          int taps = 1)
    {
        const auto before = window->capture(area);
        for (int i = 0; i < taps; ++i)
            window->tap(rounded(at.x), rounded(at.y));
        return waitForChange(before, atLeast, what);
    }
    ::testing::AssertionResult dragAndWait(base::Point from, base::Point to, const Area& area, int atLeast,
                                           const char* what)
    {
        const auto before = window->capture(area);
        window->drag(rounded(from.x), rounded(from.y), rounded(to.x), rounded(to.y));
        return waitForChange(before, atLeast, what);
    }
    ::testing::AssertionResult waitForChange(const Pixels& before, int atLeast, const char* what)
    {
        if (!window->waitForChange(before, atLeast, kStepDeadline))
            return ::testing::AssertionFailure() << what << "\n" << window->programLog();
        window->waitUntilStill(screen);
        return ::testing::AssertionSuccess();
    }

    // The picker shows the library; a tap on its first photo opens the editor with it.
    ::testing::AssertionResult openEditor()
    {
        const base::Point photo = layout.gridItem(0);
        const Area firstPhoto = areaOf({photo.x - 20, photo.y - 20, 40, 40});
        const bool shown = RealWindow::waitUntil(
            [&] {
                const auto pixels = window->capture(firstPhoto);
                return std::count(pixels.rgb.begin(), pixels.rgb.end(), pixels.rgb[0]) < int(pixels.rgb.size());
            },
            kStepDeadline);
        if (!shown)
            return ::testing::AssertionFailure() << "the picker shows no photo\n" << window->programLog();
        return tapAndWait(photo, screen, 20000, "the editor did not open");
    }

    static Area areaOf(const base::Rect& r)
    {
        return {rounded(r.minX()), rounded(r.minY()), rounded(r.width()), rounded(r.height())};
    }
    Area trayArea(const base::Size& tray) const
    {
        return {0, rounded(layout.trayTop(tray)), screen.width, rounded(tray.height) - 1};
    }
    // Closes the open tray with the header's left button.
    ::testing::AssertionResult closeTray(const base::Size& tray)
    {
        return tapAndWait(layout.headerLeftButton(), trayArea(tray), 500, "the tray did not close");
    }

    Area tabBarArea() const
    {
        return {0, rounded(layout.height + 1 - layout.tabBarHeight), screen.width, rounded(layout.tabBarHeight) - 1};
    }
    // Two swipes across the whole tab bar, the second into its end. XTest's swipe is
    // very fast: the bar may fly past its end, blank until it springs back.
    ::testing::AssertionResult swipeTabBar(bool towardsEnd)
    {
        const double middle = layout.height - layout.tabBarHeight / 2;
        const double from = towardsEnd ? layout.width - 5 : 5, to = layout.width - from;
        for (int swipe = 0; swipe < 2; ++swipe) {
            const auto result =
                dragAndWait({from, middle}, {to, middle}, tabBarArea(), 100, "the tab bar did not scroll");
            if (!result)
                return result;
            const bool showsButtons = RealWindow::waitUntil(
                [&] {
                    const auto bar = window->capture(tabBarArea());
                    const auto background = std::count(bar.rgb.begin(), bar.rgb.end(), bar.rgb[0]);
                    return background < std::ptrdiff_t(bar.rgb.size() * 99 / 100);
                },
                kStepDeadline);
            if (!showsButtons)
                return ::testing::AssertionFailure() << "the tab bar stayed empty";
            window->waitUntilStill(tabBarArea());
        }
        return ::testing::AssertionSuccess();
    }

    // The first collage of two cells in the collage tray (after the single photo), and its cells.
    int twoCellCollage(std::vector<base::Rect>& cells) const
    {
        const auto collages = KXCollageManager::sharedInstance().collages();
        for (std::size_t i = 0; i < collages.size(); ++i)
            if (collages[i]->cells().size() == 2) {
                for (const auto& cell : collages[i]->cells())
                    cells.push_back(cell->cellFrameInParentFrame(layout.canvasSquare(), false));
                return int(i) + 1;
            }
        return -1;
    }

    fs::path pictures;
    Layout layout;
    Area screen;
    std::unique_ptr<RealWindow> window;
};

TEST_F(EditorJourneyWindowTest, PickCollageFilterStickerTextCropAndSaveToTheAlbum)
{
    const Area canvas = areaOf(layout.canvasSquare());
    const base::Rect square = layout.canvasSquare();
    const auto inSquare = [&](double x, double y) { return base::Point{square.minX() + x, square.minY() + y}; };

    ASSERT_TRUE(openEditor());

    // A collage of two; its empty cell filled from the picker by a double tap.
    std::vector<base::Rect> cells;
    const int collage = twoCellCollage(cells);
    ASSERT_GT(collage, 0) << "no collage of two cells";
    const base::Size collageTray = KXStitchesTray::bestFrameSize();
    ASSERT_TRUE(tapAndWait(layout.tabButtonAt(0), trayArea(collageTray), 2000, "the collage tray did not open"));
    ASSERT_TRUE(tapAndWait(layout.collageItem(collage), canvas, 5000, "the collage was not applied"));
    ASSERT_TRUE(closeTray(collageTray));
    const auto emptyCell = window->capture(areaOf(cells[1].insetBy(10, 10)));
    ASSERT_TRUE(tapAndWait(cells[1].center(), screen, 20000, "the picker did not open", 2));
    ASSERT_TRUE(tapAndWait(layout.gridItem(1), screen, 20000, "the picker did not go"));
    ASSERT_GT(window->capture(emptyCell.area).differences(emptyCell), emptyCell.area.width * emptyCell.area.height / 2)
        << "the second cell shows no photo";

    // A filter from the filters tray.
    const base::Size filtersTray = Layout::filtersTray();
    ASSERT_TRUE(tapAndWait(layout.tabButtonAt(3), trayArea(filtersTray), 2000, "the filters tray did not open"));
    ASSERT_TRUE(tapAndWait(layout.filterItem(3), canvas, 5000, "the filter changed nothing"));
    ASSERT_TRUE(closeTray(filtersTray));

    // A sticker (new ones stand at (150, 150) of the canvas), moved down out of the way
    // of the text box to come.
    const base::Size stickersTray = KXStickersTray::bestFrameSize();
    ASSERT_TRUE(tapAndWait(layout.tabButtonAt(4), trayArea(stickersTray), 2000, "the stickers tray did not open"));
    ASSERT_TRUE(tapAndWait(layout.stickerItem(0), canvas, 500, "no sticker appeared"));
    ASSERT_TRUE(dragAndWait(inSquare(150, 150), inSquare(150, square.height() - 70), canvas, 500,
                            "the sticker did not move"));
    ASSERT_TRUE(closeTray(stickersTray));

    // A text box; the tab bar scrolled to its end shows the Text button (no Crop beside a collage).
    const double tabBarEnd = layout.tabBarEnd(8);
    ASSERT_TRUE(swipeTabBar(true));
    ASSERT_TRUE(tapAndWait(layout.tabButtonAt(6, tabBarEnd), canvas, 200, "no text box appeared"));
    // A new text box stands at (25, 100) of the canvas, 270 x 55; a double tap edits it.
    const base::Point textBox = inSquare(25 + 270 / 2, 100 + 55 / 2.0);
    ASSERT_TRUE(tapAndWait(textBox, screen, 200, "the text box did not start editing", 2));
    const Area textArea = areaOf({textBox.x - 135, textBox.y - 27, 270, 55});
    const auto empty = window->capture(textArea);
    window->type("Summer");
    ASSERT_TRUE(waitForChange(empty, 100, "the typed text did not show"));
    // The colour strip's Done, above the keyboard, ends the typing.
    const double keyboardTop = layout.height - ui::Keyboard::kHeight;
    ASSERT_TRUE(tapAndWait({layout.width - 89.0 / 2, keyboardTop - 20}, screen, 5000, "the keyboard stayed"));

    // Crop is offered for the single photo: back to it, then the tab bar's end shows Crop.
    ASSERT_TRUE(swipeTabBar(false));
    ASSERT_TRUE(tapAndWait(layout.tabButtonAt(0), trayArea(collageTray), 2000, "the collage tray did not open"));
    ASSERT_TRUE(tapAndWait(layout.collageItem(0), canvas, 5000, "the single photo did not come back"));
    ASSERT_TRUE(closeTray(collageTray));
    ASSERT_TRUE(swipeTabBar(true));
    ASSERT_TRUE(tapAndWait(layout.tabButtonAt(8, layout.tabBarEnd(9)), screen, 20000, "the crop screen did not open"));

    // The crop screen fits the 4:3 photo into its view (80 points down, 88 shorter than the
    // screen) with 20 points to spare each side; the right edge's band is dragged 150 points in.
    const double fittedWidth = layout.width - 40, fittedHeight = fittedWidth * 3 / 4;
    const double photoMiddleY = 80 + (layout.height - 88) / 2;
    const base::Point rightEdge{20 + fittedWidth, photoMiddleY};
    ASSERT_TRUE(dragAndWait(rightEdge, {rightEdge.x - 150, rightEdge.y},
                            areaOf({20, photoMiddleY - fittedHeight / 2, fittedWidth, fittedHeight}), 1000,
                            "the crop rectangle did not move"));
    // Done: (W - 60, 16), 44 x 44.
    ASSERT_TRUE(tapAndWait({layout.width - 60 + 22, 16 + 22}, screen, 20000, "Done did not close the crop screen"));

    // Share, then the album row: the picture lands in the Pictures folder's album.
    ASSERT_TRUE(tapAndWait(layout.headerRightButton(), screen, 20000, "the share screen did not open"));
    ASSERT_TRUE(tapAndWait(layout.albumRow(), screen, 2000, "the album row said nothing"));
    const fs::path album = pictures / "Kadrix";
    fs::path saved;
    ASSERT_TRUE(RealWindow::waitUntil(
        [&] {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(album, ec))
                saved = entry.path();
            return !saved.empty();
        },
        kStepDeadline))
        << "nothing was saved in " << album << "\n" << window->programLog();
    std::shared_ptr<graphics::Image> picture;
    ASSERT_TRUE(RealWindow::waitUntil([&] {
        auto decoded = graphics::decodeImage(saved);
        picture = decoded.ok() ? *decoded : nullptr;
        return picture != nullptr;
    })) << saved;
    const int side = int(Common::exportImageSize());
    EXPECT_EQ(picture->pixelWidth(), side);
    EXPECT_EQ(picture->pixelHeight(), side);
    // The cropped photo is narrower than it is high: white bands at the sides, the photo between.
    const auto bitmap = picture->bitmap();
    ASSERT_TRUE(bitmap);
    const auto whiteAt = [&](int x) {
        const std::uint8_t* p = bitmap->pixel(x, side / 2);
        return p[0] > 245 && p[1] > 245 && p[2] > 245;
    };
    EXPECT_TRUE(whiteAt(side / 20) && whiteAt(side - side / 20)) << "the crop was not applied";
    EXPECT_FALSE(whiteAt(side / 2 - side / 10)) << "no photo in the middle";
}

// Escape while typing in a text box ends the typing and leaves the editor as it
// is; the start-over question takes the keys typed while it is up.
TEST_F(EditorJourneyWindowTest, EscapeEndsTypingAndKeysDoNotPassUnderTheStartOverQuestion)
{
    const base::Rect square = layout.canvasSquare();
    ASSERT_TRUE(openEditor());
    // The single photo's tab bar has Crop too: nine buttons, Text the seventh.
    ASSERT_TRUE(swipeTabBar(true));
    ASSERT_TRUE(tapAndWait(layout.tabButtonAt(6, layout.tabBarEnd(9)), areaOf(square), 200, "no text box appeared"));
    const base::Point textBox{square.minX() + 25 + 270 / 2, square.minY() + 100 + 55 / 2.0};
    const Area textArea = areaOf({textBox.x - 135, textBox.y - 27, 270, 55});
    ASSERT_TRUE(tapAndWait(textBox, screen, 200, "the text box did not start editing", 2));
    const auto empty = window->capture(textArea);
    window->type("Summer");
    ASSERT_TRUE(waitForChange(empty, 100, "the typed text did not show"));

    // The header's left half: dimmed under an alert, as it is otherwise.
    const Area headerLeft{0, 20, screen.width / 2, rounded(layout.header) - 20};
    const auto header = window->capture(headerLeft);
    const double keyboardTop = layout.height - ui::Keyboard::kHeight;
    const auto keyboard = window->capture(areaOf({0, keyboardTop, layout.width, ui::Keyboard::kHeight}));
    window->pressKey("Escape");
    ASSERT_TRUE(waitForChange(keyboard, 5000, "Escape left the keyboard up"));
    EXPECT_EQ(window->capture(headerLeft).differences(header), 0) << "Escape did more than end the typing";

    // Typing again, then the header's Back asks whether to start over.
    ASSERT_TRUE(tapAndWait(textBox, screen, 200, "the text box did not start editing again", 2));
    const auto typed = window->capture(textArea);
    ASSERT_TRUE(tapAndWait(layout.headerLeftButton(), headerLeft, 1000, "no start-over question"));
    window->type("xyz");
    window->pressKey("Return");
    window->pressKey("Escape");
    ASSERT_TRUE(RealWindow::waitUntil([&] { return window->capture(headerLeft).differences(header) == 0; },
                                      kStepDeadline))
        << "Escape did not answer the question";
    window->waitUntilStill(screen);
    EXPECT_LT(window->capture(textArea).differences(typed), 100) << "keys typed under the question reached the text";
}

// Another start with a photo hands it to the running program, which asks before
// giving up the edit: "NO" keeps the edit, "YES" opens the photo in a fresh editor.
TEST_F(EditorJourneyWindowTest, APhotoHandedToTheRunningProgramAsksBeforeReplacingTheEdit)
{
    const Area canvas = areaOf(layout.canvasSquare());
    ASSERT_TRUE(openEditor());
    const auto edit = window->capture(canvas);

    const fs::path incoming = fs::temp_directory_path() / ("kadrix-incoming-" + std::to_string(getpid()) + ".jpg");
    auto bitmap = std::make_shared<graphics::Bitmap>(300, 400);
    for (int y = 0; y < bitmap->height(); ++y)
        for (int x = 0; x < bitmap->width(); ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = 20, p[1] = 90, p[2] = 230, p[3] = 255;
        }
    const auto jpeg = graphics::encodeJPEG(*graphics::Image::create(bitmap), 0.9);
    ASSERT_TRUE(jpeg);
    const auto handOver = [&] {
        std::ofstream(incoming, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
        const auto before = window->capture(screen);
        EXPECT_EQ(secondStart(incoming), 0) << "the second start did not hand over";
        return waitForChange(before, 5000, "no question came");
    };
    // The alert is centred in the window; its two buttons share its bottom row, cancel on the left.
    const auto tapAlertButton = [&](bool cancel) {
        const int column = rounded(layout.width / 2 - 120);
        const auto strip = window->capture({column, 0, 1, rounded(layout.height)});
        int top = 20;
        while (top < int(strip.rgb.size()) && (strip.rgb[std::size_t(top)] & 0xF0F0F0) != 0xF0F0F0)
            ++top;
        const double rowMiddle = layout.height - top - 44.0 / 2;
        return tapAndWait({layout.width / 2 + (cancel ? -67 : 67), rowMiddle}, screen, 5000, "the alert stayed");
    };

    ASSERT_TRUE(handOver());
    ASSERT_TRUE(tapAlertButton(true));
    EXPECT_LT(window->capture(canvas).differences(edit), 500) << "the edit did not stay as it was";

    ASSERT_TRUE(handOver());
    ASSERT_TRUE(tapAlertButton(false));
    // The handed-over photo, blue and upright, fills the middle of the fresh editor's canvas.
    const auto shown = window->capture(areaOf(layout.canvasSquare().insetBy(150, 150)));
    EXPECT_TRUE(std::all_of(shown.rgb.begin(), shown.rgb.end(), [](unsigned rgb) {
        return (rgb & 0xFF) > 180 && ((rgb >> 16) & 0xFF) < 80;
    })) << "the handed-over photo is not shown";
    EXPECT_TRUE(fs::exists(incoming)) << "the user's own file stays";
    fs::remove(incoming);
}

}  // namespace
