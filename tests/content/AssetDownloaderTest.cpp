#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ZipExtractor.h"
#include "archive/ZipWriting.h"
#include "base/Log.h"
#include "content/AssetDownloader.h"
#include "content/ContentNotifications.h"
#include "content/DownloadFixture.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "foundation/Configuration.h"
#include "foundation/NotificationCenter.h"
#include "ui/Application.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// How the downloads ended, with what the status bar and the progress showed meanwhile.
class Outcome : public AssetDownloaderDelegate {
public:
    Outcome()
    {
        token_ = foundation::NotificationCenter::defaultCenter().addObserver(
            content::kShowDownloadHUDProgressNotification, [this](const foundation::Notification& notification) {
                fractions.push_back(*notification.object.as<double>());
                indicatorShownWhileReceiving &= ui::Application::shared().isNetworkActivityIndicatorVisible();
                if (onProgress)
                    onProgress();
            });
    }
    ~Outcome() override { foundation::NotificationCenter::defaultCenter().removeObserver(token_); }

    void downloaderFinishedDownloading(AssetDownloader&) override { note(finished); }
    void downloaderFailedDownloading(AssetDownloader& downloader) override
    {
        note(failed);
        failure = downloader.failure();
    }

    int finished = 0;
    int failed = 0;
    AssetDownloader::Failure failure = AssetDownloader::Failure::None;
    bool offMainThread = false;
    bool indicatorShownWhileReceiving = true;
    std::vector<double> fractions;
    std::function<void()> onProgress;

private:
    void note(int& count)
    {
        ++count;
        offMainThread |= !dispatch::isMainThread();
    }

    foundation::ObserverToken token_ = 0;
};

// Short limits, so that a hostile server is given up on soon.
struct Limits {
    std::chrono::milliseconds idle = 60s;
    std::chrono::milliseconds deadline = AssetDownloader::kDeadline;
    std::int64_t maximumSize = std::int64_t(archive::kMaximumTotalSize);
};

class AssetDownloaderTest : public testing::Test {
protected:
    // Downloads the archive and waits for the outcome and anything after it.
    std::shared_ptr<Outcome> download(const std::string& name, const Limits& limits = {})
    {
        auto outcome = std::make_shared<Outcome>();
        downloader->delegate = outcome;
        downloader->setIdleTimeout(limits.idle);
        downloader->setDeadline(limits.deadline);
        downloader->setMaximumSize(limits.maximumSize);
        downloader->downloadFileWithName(name);
        EXPECT_TRUE(dispatch::testing::runMainQueueUntil(
            [&] { return outcome->finished + outcome->failed > 0; }, 30s))
            << name;
        dispatch::testing::runMainQueueUntil([] { return false; }, 50ms);
        EXPECT_FALSE(downloader->isDownloading()) << name;
        EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible()) << name;
        EXPECT_FALSE(outcome->offMainThread) << name;
        return outcome;
    }

    fs::path partialArchive() const { return fixture.documents() / "tempFile.zip.part"; }

    DownloadFixture fixture;
    std::shared_ptr<AssetDownloader> downloader = AssetDownloader::create();
};

}  // namespace

TEST_F(AssetDownloaderTest, APackageArchiveArrivesAndUnpacksIntoDocuments)
{
    fixture.serveBuiltArchive("Camo_Borders");
    const auto outcome = download("Camo_Borders");
    EXPECT_EQ(outcome->finished, 1);
    EXPECT_EQ(outcome->failed, 0);
    for (int i = 1; i <= 10; ++i) {
        const std::string stem = "Camo_Pack_" + std::to_string(i);
        EXPECT_TRUE(fs::is_regular_file(fixture.documents() / (stem + ".png"))) << stem;
        EXPECT_TRUE(fs::is_regular_file(fixture.documents() / (stem + "_Thumbnail@2x.png"))) << stem;
    }
    EXPECT_EQ(ziptest::fileBytes(fixture.documents() / "tempFile.zip"), DownloadFixture::builtArchive("Camo_Borders"));
    ASSERT_FALSE(outcome->fractions.empty());
    EXPECT_TRUE(std::is_sorted(outcome->fractions.begin(), outcome->fractions.end()));
    EXPECT_GE(outcome->fractions.front(), 0.0);
    EXPECT_EQ(outcome->fractions.back(), 1.0);
    EXPECT_TRUE(outcome->indicatorShownWhileReceiving);
    EXPECT_EQ(fixture.server.requests(), std::vector<std::string>{"/kxpackages/Camo_Borders.zip"});
}

TEST_F(AssetDownloaderTest, WithoutAnnouncedLengthTheProgressStaysAtZero)
{
    fixture.server.serveWithoutLength("/kxpackages/Flare_Overlay.zip", DownloadFixture::builtArchive("Flare_Overlay"));
    const auto outcome = download("Flare_Overlay");
    EXPECT_EQ(outcome->finished, 1);
    ASSERT_FALSE(outcome->fractions.empty());
    for (const double fraction : outcome->fractions)
        EXPECT_EQ(fraction, 0.0);
    EXPECT_TRUE(fs::is_regular_file(fixture.documents() / "Flare 10.png"));
}

// Each ends within its limits, writes nothing, and the same downloader fetches the next package.
TEST_F(AssetDownloaderTest, BrokenTransfersAndHostileServersFailOnceAndWriteNothing)
{
    using Failure = AssetDownloader::Failure;
    const auto archive = DownloadFixture::builtArchive("Camo_Borders");
    auto& server = fixture.server;
    server.cutShort("/kxpackages/Short_Borders.zip", archive, archive.size() / 2);
    server.stall("/kxpackages/Stall_Borders.zip", archive, 1000);
    server.stall("/kxpackages/Headers_Borders.zip", archive, 0);
    server.silence("/silent.zip");
    server.redirect("/kxpackages/Moved_Borders.zip", "/silent.zip");
    server.redirect("/kxpackages/Secure_Borders.zip", "https" + server.origin().substr(4) + "/silent.zip");
    server.trickle("/kxpackages/Trickle_Borders.zip", archive.size(), 20ms);
    server.endless("/kxpackages/Endless_Borders.zip");
    server.endless("/kxpackages/Huge_Borders.zip", std::uint64_t(1) << 40);
    server.serve("/kxpackages/Camo_Borders.zip", archive);
    // Only the cases that wait for the idle timeout have a short one.
    const Limits quick = {.idle = 300ms};
    const Limits patient = {.idle = 10s};
    const Limits hurried = {.idle = 10s, .deadline = 800ms};
    const Limits small = {.idle = 10s, .maximumSize = 2 << 20};
    const struct {
        const char* name;
        Limits limits;
        Failure failure;
    } cases[] = {
        {"Missing_Borders", patient, Failure::Connection}, {"Short_Borders", patient, Failure::Connection},
        {"Stall_Borders", quick, Failure::Connection},    {"Headers_Borders", quick, Failure::Connection},
        {"Moved_Borders", quick, Failure::Connection},    {"Secure_Borders", quick, Failure::Connection},
        {"Trickle_Borders", hurried, Failure::Connection}, {"Endless_Borders", small, Failure::TooLarge},
        {"Huge_Borders", small, Failure::TooLarge},
    };
    const auto before = fixture.dataFiles();
    for (const auto& example : cases) {
        base::LogCapture log;
        const auto outcome = download(example.name, example.limits);
        EXPECT_EQ(outcome->failed, 1) << example.name;
        EXPECT_EQ(outcome->finished, 0) << example.name;
        EXPECT_EQ(outcome->failure, example.failure) << example.name;
        EXPECT_EQ(fixture.dataFiles(), before) << example.name;
        EXPECT_FALSE(log.contains("Succeeded!")) << example.name;
    }
    base::LogCapture log;
    EXPECT_EQ(download("Camo_Borders")->finished, 1);
    EXPECT_TRUE(fs::is_regular_file(fixture.documents() / "Camo_Pack_10.png"));
    EXPECT_TRUE(log.contains("Succeeded! Received " + std::to_string(archive.size()) + " bytes of data"));

    foundation::Configuration::shared().set("PackageHost", testsupport::HttpTestServer::absentOrigin());
    const auto refused = download("Camo_Borders");
    EXPECT_EQ(refused->failed, 1);
    EXPECT_EQ(refused->failure, Failure::Connection);
}

TEST_F(AssetDownloaderTest, TheServersErrorPageIsLoggedOnceAndNotKept)
{
    base::LogCapture log;
    const auto outcome = download("Missing_Borders");
    EXPECT_EQ(outcome->failure, AssetDownloader::Failure::Connection);
    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "The package server answered 404"), 1);
    EXPECT_FALSE(log.contains("Succeeded!"));
    EXPECT_FALSE(fs::exists(fixture.documents() / "tempFile.zip"));
    EXPECT_FALSE(fs::exists(partialArchive()));
}

// The body goes to the side file as it arrives; nothing of it is kept in memory.
TEST_F(AssetDownloaderTest, AnEndlessBodyStreamsToTheSideFileUntilThePackageLimit)
{
    fixture.server.endless("/kxpackages/Endless_Borders.zip");
    constexpr std::int64_t limit = std::int64_t(32) << 20;
    std::int64_t mismatches = 0;
    std::int64_t lastWritten = 0;
    auto outcome = std::make_shared<Outcome>();
    outcome->onProgress = [&] {
        lastWritten = std::int64_t(fs::file_size(partialArchive()));
        mismatches += lastWritten != downloader->receivedLength();
    };
    downloader->delegate = outcome;
    downloader->setMaximumSize(limit);
    downloader->downloadFileWithName("Endless_Borders");
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return outcome->failed > 0; }, 60s));
    EXPECT_EQ(outcome->failure, AssetDownloader::Failure::TooLarge);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(lastWritten, limit - (4 << 20));
    EXPECT_LE(lastWritten, limit);
    EXPECT_FALSE(fs::exists(partialArchive()));
    EXPECT_FALSE(fs::exists(fixture.documents() / "tempFile.zip"));
}

// A full disk and a place that cannot be written say so, and nothing is unpacked.
TEST_F(AssetDownloaderTest, AnArchiveThatCannotBeWrittenIsNotUnpacked)
{
    fixture.serveBuiltArchive("Camo_Borders");
    const struct {
        const char* what;
        std::function<void()> block;
        AssetDownloader::Failure failure;
    } cases[] = {
        {"a full disk", [&] { fs::create_symlink("/dev/full", partialArchive()); }, AssetDownloader::Failure::NoSpace},
        {"a folder in the archive's place",
         [&] { fs::create_directories(fixture.documents() / "tempFile.zip" / "blocking"); },
         AssetDownloader::Failure::Storage},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        example.block();
        const auto outcome = download("Camo_Borders");
        EXPECT_EQ(outcome->failed, 1);
        EXPECT_EQ(outcome->failure, example.failure);
        EXPECT_FALSE(fs::exists(fixture.documents() / "Camo_Pack_1.png"));
        EXPECT_FALSE(fs::is_regular_file(fixture.documents() / "tempFile.zip"));
    }
}

// Each refusal says what it is: only a full disk speaks of free space, only a
// refused archive of damage.
TEST_F(AssetDownloaderTest, EveryFailureIsToldAsWhatItIs)
{
    using Failure = AssetDownloader::Failure;
    const struct {
        Failure failure;
        const char* says;
    } cases[] = {
        {Failure::Connection, "connection"}, {Failure::Damaged, "damaged"},  {Failure::TooLarge, "too large"},
        {Failure::NoSpace, "free space"},    {Failure::ReadOnly, "cannot be written"},
        {Failure::Storage, "could not be saved"},
    };
    for (const auto& example : cases) {
        const std::string message = AssetDownloader::messageFor(example.failure);
        EXPECT_NE(message.find(example.says), std::string::npos) << message;
        for (const std::string claim : {"free space", "damaged", "too large", "connection"})
            EXPECT_TRUE(claim == example.says || message.find(claim) == std::string::npos) << message;
    }
}

// Destroyed mid-transfer (its screen gone), it reports nothing and leaves no
// part of the archive; the next downloader runs.
TEST_F(AssetDownloaderTest, ADownloaderGoneMidTransferEndsQuietlyAndTheNextOneRuns)
{
    const auto archive = DownloadFixture::builtArchive("Camo_Borders");
    const std::int64_t sent = std::int64_t(archive.size() / 2);
    fixture.server.stall("/kxpackages/Stall_Borders.zip", archive, std::size_t(sent));
    fixture.server.serve("/kxpackages/Camo_Borders.zip", archive);
    auto outcome = std::make_shared<Outcome>();
    downloader->delegate = outcome;
    downloader->downloadFileWithName("Stall_Borders");
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return downloader->receivedLength() == sent; }));
    EXPECT_TRUE(fs::exists(partialArchive()));
    downloader = AssetDownloader::create();
    EXPECT_FALSE(fs::exists(partialArchive()));
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    EXPECT_EQ(download("Camo_Borders")->finished, 1);
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(outcome->finished + outcome->failed, 0);
}

// Refused as damaged, or as too large when they claim more than a package may hold.
TEST_F(AssetDownloaderTest, HostileArchivesFailAndLeaveNoFile)
{
    std::vector<std::pair<ziptest::HostileArchive, AssetDownloader::Failure>> cases;
    for (auto& hostile : ziptest::hostileArchives())
        cases.emplace_back(std::move(hostile), AssetDownloader::Failure::Damaged);
    std::vector<ziptest::Member> crowd;
    for (int i = 0; i <= 10'000; ++i)
        crowd.push_back({"Crowd_" + std::to_string(i) + ".png", {}, true});
    cases.push_back({{"crowded", ziptest::zipBytes(crowd), archive::ErrorCode::TooManyEntries},
                     AssetDownloader::Failure::TooLarge});
    const auto before = fixture.dataFiles();
    for (const auto& [hostile, failure] : cases) {
        fixture.server.serve("/kxpackages/" + hostile.name + ".zip", hostile.bytes);
        const auto outcome = download(hostile.name);
        EXPECT_EQ(outcome->failed, 1) << hostile.name;
        EXPECT_EQ(outcome->finished, 0) << hostile.name;
        EXPECT_EQ(outcome->failure, failure) << hostile.name;
        EXPECT_EQ(fixture.dataFiles(), before) << hostile.name;
        EXPECT_FALSE(fs::exists(fixture.documents().parent_path().parent_path() / "escaped.png")) << hostile.name;
    }
}

TEST_F(AssetDownloaderTest, AnEmptyNameAsksForNothing)
{
    auto outcome = std::make_shared<Outcome>();
    downloader->delegate = outcome;
    downloader->downloadFileWithName("");
    dispatch::testing::runMainQueueUntil([] { return false; }, 200ms);
    EXPECT_TRUE(fixture.server.requests().empty());
    EXPECT_EQ(outcome->finished + outcome->failed, 0);
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
}
