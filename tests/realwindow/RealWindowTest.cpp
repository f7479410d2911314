/*
 * Drives the program's settings screen with real X input and checks what it draws. A switch
 * redraws on a tap. A cancelled alert leaves and taps get through again. A download indicator
 * holds off Escape and taps until a stalled download fails. Lists scroll by wheel and drag on a
 * small screen, typed text lands at the caret, the status bar clock turns, and an idle window
 * barely uses the processor. Each test opens settings from the picker through start() and waits
 * for it to settle. Places are window-pixel constants at scale 1. SilentServer is a local socket
 * given as the package host, so a download can be held open and then failed on cue.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
// Kept apart from screen(), because the clock can change on its own; the fields are x, y, width,
// height.
constexpr Area kStatusBarClock{120, 0, 135, 20};
constexpr Area kSaveOnShareSwitch{300, 138, 64, 36};
constexpr int kSwitchX = 335, kSwitchY = 155;
// The area where an alert box appears; 1000 changed pixels there mean one came up.
constexpr Area kAlertBox{60, 270, 255, 125};
constexpr int kInstagramX = 187, kInstagramY = 516;
constexpr int kAlertCancelX = 187, kAlertCancelY = 381;
// The caption field's row, with a tap point inside it.
constexpr Area kCaptionRow{150, 206, 220, 40};
constexpr int kCaptionX = 330, kCaptionY = 225;
// Settings' "Download Packages" row; on the download list, the first row's DOWNLOAD button.
constexpr int kDownloadPackagesX = 187, kDownloadPackagesY = 373;
constexpr int kFirstDownloadX = 312, kFirstDownloadY = 64 + 149;

// A package server that takes the connection and answers nothing until told
// to answer it with a server error, which fails the download.
class SilentServer {
public:
    // Binding to port 0 on loopback lets the kernel pick a free port, which getsockname then reads
    // back. On any failure origin_ stays empty.
    SilentServer()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 4) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // sin_port is in network byte order, so ntohs gives the number.
        origin_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    ~SilentServer() { close(); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // Empty when no socket could be had.
    const std::string& origin() const { return origin_; }
    // Blocks in accept until a connection is queued, up to the backlog of 4. It then sends a 500
    // with an empty body and closes the connection.
    void answerWithError()
    {
        const int connection = accept(fd_, nullptr, nullptr);
        if (connection < 0)
            return;
        const std::string answer =
            "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        [[maybe_unused]] const auto sent = write(connection, answer.data(), answer.size());
        ::close(connection);
    }
    // Setting fd_ to -1 makes a second call, such as the one from the destructor, do nothing.
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    std::string origin_;
};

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
        // Settings counts as open once at least 1000 pixels below the status bar differ from the
        // picker.
        const auto picker = window->capture(screen());
        window->tap(kSettingsButtonX, kSettingsButtonY);
        ASSERT_TRUE(window->waitForChange(picker, 1000)) << "settings did not open";
        waitUntilStill();
    }

    void waitUntilStill() { window->waitUntilStill(screen()); }

    // The whole screen below the status bar, whose clock may turn at any moment.
    Area screen() const { return {0, 20, width, height - 20}; }

    std::unique_ptr<RealWindow> window;
    // The window size at scale 1. SmallScreenTest changes it before start(), so screen() covers
    // the smaller window.
    int width = 375, height = 667;
};

TEST_F(RealWindowTest, TapOnASwitchShowsAtOnce)
{
    start();
    const auto before = window->capture(kSaveOnShareSwitch);
    window->tap(kSwitchX, kSwitchY);
    // Needing 200 changed pixels means a few stray pixels do not count as a redraw.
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
    // The alert counts as gone only when the whole screen matches the settings capture pixel for
    // pixel.
    EXPECT_TRUE(RealWindow::waitUntil([&] { return window->capture(screen()).differences(settings) == 0; }))
        << "the alert stayed on screen";
    const auto before = window->capture(kSaveOnShareSwitch);
    window->tap(kSwitchX, kSwitchY);
    // A switch redraw after the alert proves taps reach settings again.
    EXPECT_TRUE(window->waitForChange(before, 200)) << "the tap after the alert was lost";
}

// While a package downloads, the indicator's mask takes Escape and taps: the
// list stays. When the download ends (here it fails) the indicator goes, and
// Escape then closes the alert, the list and settings in turn.
TEST_F(RealWindowTest, UnderTheDownloadIndicatorEscapeLeavesTheListUntilTheDownloadEnds)
{
    SilentServer server;
    ASSERT_FALSE(server.origin().empty()) << "no local socket";
    // Downloads go to the silent server, which takes the connection and answers nothing.
    start({"KADRIX_PackageHost=" + server.origin()});
    const auto settings = window->capture(screen());
    window->tap(kDownloadPackagesX, kDownloadPackagesY);
    ASSERT_TRUE(window->waitForChange(settings, 5000)) << "the download list did not open";
    waitUntilStill();
    const auto list = window->capture(screen());
    window->tap(kFirstDownloadX, kFirstDownloadY);
    ASSERT_TRUE(window->waitForChange(list, 500)) << "no indicator came up";
    waitUntilStill();

    const auto downloading = window->capture(screen());
    window->pressKey("Escape");
    window->tap(kSettingsButtonX, kSettingsButtonY);  // the list's own close button
    // Passing means nothing changed for 2 s, so waitForChange must answer false.
    EXPECT_FALSE(window->waitForChange(downloading, 1, std::chrono::seconds(2)))
        << "something under the indicator answered\n" << window->programLog();

    // The program's connection waits in the server's backlog; answering it with 500 fails the
    // download.
    server.answerWithError();
    ASSERT_TRUE(window->waitForChange(downloading, 500, std::chrono::seconds(20)))
        << "the failed download said nothing\n" << window->programLog();
    waitUntilStill();
    // The first Escape closes the alert and the second closes the list; each must change 500
    // pixels.
    for (const char* closed : {"the alert", "the list"}) {
        const auto before = window->capture(screen());
        window->pressKey("Escape");
        ASSERT_TRUE(window->waitForChange(before, 500)) << "Escape did not close " << closed;
        waitUntilStill();
    }
    // Both closes must bring back exactly the settings capture taken before the list opened.
    EXPECT_EQ(window->capture(screen()).differences(settings), 0) << "something stayed over settings";
    const auto before = window->capture(kSaveOnShareSwitch);
    window->tap(kSwitchX, kSwitchY);
    EXPECT_TRUE(window->waitForChange(before, 200)) << "settings took no tap";
}

// On the smallest phone the settings list is taller than the screen.
class SmallScreenTest : public RealWindowTest {
protected:
    // The size is set before start(), so screen() matches the 320 by 480 window.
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
    // Three wheel steps towards the user at a point inside the list.
    window->wheel(160, 300, 3);
    EXPECT_TRUE(window->waitForChange(before, 5000)) << "the list did not move";
}

TEST_F(SmallScreenTest, DragThatStartsOnARowScrollsTheList)
{
    const auto before = window->capture(screen());
    // Starts on a row at y 372 and ends at 150, 222 pixels higher.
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
    // Both letters need Shift, which type() adds.
    window->type("WW");
    ASSERT_TRUE(window->waitForChange(editing, 50)) << "the typed text did not show";
    const double typedX = window->capture(kCaptionRow).meanDifferentColumn(editing);
    // The mean column of the new pixels must lie within 40 pixels of the caret's mean column.
    EXPECT_NEAR(typedX, caretX, 40) << "the text appeared away from the caret";
}

TEST_F(RealWindowTest, StatusBarClockTurnsWithTheMinute)
{
    start();
    const auto before = window->capture(kStatusBarClock);
    // 75 s covers up to 60 s until the minute turns, plus time to draw.
    EXPECT_TRUE(window->waitForChange(before, 1, std::chrono::seconds(75))) << "the clock stood still";
}

// Parsing starts past the last ')', so spaces in the command name cannot shift fields. The first
// token there is field 3, the state, so counting from 3 reaches utime at 14 and stime at 15, both
// in clock ticks.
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
    // A condition that never holds turns waitUntil into a 3 s wait in 20 ms steps.
    RealWindow::waitUntil([] { return false; }, std::chrono::seconds(3));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Example: 10 ticks at 100 per second over 3 s gives 0.033, under the 5% limit.
    const double share = double(cpuTicks(window->programPid()) - before) / ticksPerSecond / seconds;
    EXPECT_LT(share, 0.05) << "an idle window kept the processor busy";
}

}  // namespace
