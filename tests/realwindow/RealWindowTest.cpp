#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "RealWindow.h"

using realwindow::Area;
using realwindow::RealWindow;

namespace {

// Places in window pixels at scale 1: the picker's settings button, then the settings screen.
constexpr int kSettingsButtonX = 22, kSettingsButtonY = 40;
constexpr Area kStatusBarClock{120, 0, 135, 20};
constexpr Area kSaveOnShareSwitch{300, 138, 64, 36};
constexpr int kSwitchX = 335, kSwitchY = 155;
constexpr Area kAlertBox{60, 270, 255, 125};
constexpr int kInstagramX = 187, kInstagramY = 516;
constexpr int kAlertCancelX = 187, kAlertCancelY = 381;
constexpr Area kCaptionRow{150, 206, 220, 40};
constexpr int kCaptionX = 330, kCaptionY = 225;

class RealWindowTest : public testing::Test {
protected:
    // The program opens on the picker; the tests work on the settings screen it leads to.
    void start(std::vector<std::string> environment = {})
    {
        environment.push_back("KADRIX_PHOTOS_PERMISSION=authorized");
        window = std::make_unique<RealWindow>(std::move(environment));
        if (window->displayUnavailable())
            GTEST_SKIP() << "No virtual display: " << window->failure();
        ASSERT_EQ(window->failure(), "") << window->programLog();
        const auto picker = window->capture(screen());
        window->tap(kSettingsButtonX, kSettingsButtonY);
        ASSERT_TRUE(window->waitForChange(picker, 1000)) << "settings did not open";
        waitUntilStill();
    }

    void waitUntilStill() { window->waitUntilStill(screen()); }

    // The whole screen below the status bar, whose clock may turn at any moment.
    Area screen() const { return {0, 20, width, height - 20}; }

    std::unique_ptr<RealWindow> window;
    int width = 375, height = 667;
};

TEST_F(RealWindowTest, TapOnASwitchShowsAtOnce)
{
    start();
    const auto before = window->capture(kSaveOnShareSwitch);
    window->tap(kSwitchX, kSwitchY);
    EXPECT_TRUE(window->waitForChange(before, 200)) << "the switch was not redrawn";
}

TEST_F(RealWindowTest, AlertDismissedByCancelGoesAwayAndTapsReachTheScreenAgain)
{
    start();
    const auto settings = window->capture(screen());
    const auto noAlert = window->capture(kAlertBox);
    window->tap(kInstagramX, kInstagramY);
    ASSERT_TRUE(window->waitForChange(noAlert, 1000)) << "no alert appeared";
    window->tap(kAlertCancelX, kAlertCancelY);
    EXPECT_TRUE(RealWindow::waitUntil([&] { return window->capture(screen()).differences(settings) == 0; }))
        << "the alert stayed on screen";
    const auto before = window->capture(kSaveOnShareSwitch);
    window->tap(kSwitchX, kSwitchY);
    EXPECT_TRUE(window->waitForChange(before, 200)) << "the tap after the alert was lost";
}

// On the smallest phone the settings list is taller than the screen.
class SmallScreenTest : public RealWindowTest {
protected:
    void SetUp() override
    {
        width = 320;
        height = 480;
        start({"KADRIX_SCREEN=iphone4"});
    }
};

TEST_F(SmallScreenTest, WheelScrollsTheListUnderThePointer)
{
    const auto before = window->capture(screen());
    window->wheel(160, 300, 3);
    EXPECT_TRUE(window->waitForChange(before, 5000)) << "the list did not move";
}

TEST_F(SmallScreenTest, DragThatStartsOnARowScrollsTheList)
{
    const auto before = window->capture(screen());
    window->drag(80, 372, 80, 150);
    EXPECT_TRUE(window->waitForChange(before, 5000)) << "the list did not move";
}

TEST_F(RealWindowTest, TypedTextAppearsWhereTheCaretIs)
{
    start();
    const auto idle = window->capture(kCaptionRow);
    window->tap(kCaptionX, kCaptionY);
    ASSERT_TRUE(window->waitForChange(idle)) << "no caret appeared";
    // The caret is what the tap drew in the row.
    const double caretX = window->capture(kCaptionRow).meanDifferentColumn(idle);
    const auto editing = window->capture(kCaptionRow);
    window->type("WW");
    ASSERT_TRUE(window->waitForChange(editing, 50)) << "the typed text did not show";
    const double typedX = window->capture(kCaptionRow).meanDifferentColumn(editing);
    EXPECT_NEAR(typedX, caretX, 40) << "the text appeared away from the caret";
}

TEST_F(RealWindowTest, StatusBarClockTurnsWithTheMinute)
{
    start();
    const auto before = window->capture(kStatusBarClock);
    EXPECT_TRUE(window->waitForChange(before, 1, std::chrono::seconds(75))) << "the clock stood still";
}

long cpuTicks(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), {});
    // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

TEST_F(RealWindowTest, IdleWindowUsesAlmostNoProcessor)
{
    start();
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long before = cpuTicks(window->programPid());
    const auto start = std::chrono::steady_clock::now();
    RealWindow::waitUntil([] { return false; }, std::chrono::seconds(3));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double share = double(cpuTicks(window->programPid()) - before) / ticksPerSecond / seconds;
    EXPECT_LT(share, 0.05) << "an idle window kept the processor busy";
}

}  // namespace
