#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "RealWindow.h"

using realwindow::Area;
using realwindow::RealWindow;
namespace fs = std::filesystem;

namespace {

constexpr auto kExitDeadline = std::chrono::seconds(30);
constexpr int kWidth = 375, kHeight = 667;
constexpr Area kBelowStatusBar{0, 20, kWidth, kHeight - 20};
// A column through the alert's box clear of its text and corners.
constexpr int kBoxColumn = 80;

// The configuration and data folders, held by a Kadrix as far as a later start can tell: this
// test holds the locks in their meeting places, and no one listens there.
class HeldFolders {
public:
    explicit HeldFolders(fs::perms meetingMode)
    {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const fs::path meeting = fs::path(std::getenv(variable)) / "kadrix" / ".instance";
            fs::create_directories(meeting);
            fs::permissions(meeting, meetingMode, fs::perm_options::replace);
            const int lock = ::open((meeting / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0)
                locks_.push_back(lock);
        }
    }
    ~HeldFolders()
    {
        for (const int lock : locks_)
            ::close(lock);
    }
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;

    bool held() const { return locks_.size() == 2; }

private:
    std::vector<int> locks_;
};

bool isLight(unsigned rgb)
{
    return (rgb >> 16) > 200 && ((rgb >> 8) & 0xFF) > 200 && (rgb & 0xFF) > 200;
}

// The rows the alert's light box spans in the dimmed window, top and bottom; none when it is not there.
std::optional<std::pair<int, int>> alertBoxRows(RealWindow& window)
{
    const auto column = window.capture({kBoxColumn, 0, 1, kHeight});
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < kHeight; ++y) {
        if (!isLight(column.rgb[std::size_t(y)]))
            continue;
        rows = rows ? std::pair{rows->first, y} : std::pair{y, y};
    }
    return rows;
}

}  // namespace

struct RefusalCase {
    const char* name;
    fs::perms meetingMode;
    const char* logged;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class StartRefusalWindowTest : public testing::TestWithParam<RefusalCase> {};

// Started from the desktop, where no one reads its standard error, a start that cannot hand over
// says so in a window: an alert that stays until its OK button is tapped, and then the start ends.
TEST_P(StartRefusalWindowTest, ALaterStartThatCannotHandOverSaysSoInAWindow)
{
    const HeldFolders folders(GetParam().meetingMode);
    ASSERT_TRUE(folders.held());
    RealWindow window({"KADRIX_PHOTOS_PERMISSION=authorized"});
    if (window.displayUnavailable())
        GTEST_SKIP() << "No virtual display: " << window.failure();
    ASSERT_EQ(window.failure(), "") << window.programLog();
    window.waitUntilStill(kBelowStatusBar);
    EXPECT_NE(window.programLog().find(GetParam().logged), std::string::npos) << window.programLog();
    EXPECT_EQ(window.programLog().find("didFinishLaunchingWithOptions"), std::string::npos) << "it launched";

    const auto box = alertBoxRows(window);
    ASSERT_TRUE(box) << "no alert in the window";
    EXPECT_GT(box->second - box->first, 2 * 44) << "a box with its message over its OK button";
    EXPECT_FALSE(window.waitForExit(std::chrono::milliseconds(0))) << "it ended before the alert was dismissed";
    window.tap(kWidth / 2, box->second - 22);
    const auto status = window.waitForExit(kExitDeadline);
    ASSERT_TRUE(status) << "the start still runs after its alert was dismissed\n" << window.programLog();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status << "\n" << window.programLog();
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, StartRefusalWindowTest,
    testing::Values(RefusalCase{"MeetingPlaceOpenToTheGroup", fs::perms::owner_all | fs::perms::group_all,
                                "cannot be reached safely"},
                    RefusalCase{"NoAnswer", fs::perms::owner_all, "did not answer within"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });
