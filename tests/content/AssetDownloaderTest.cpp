#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ZipWriting.h"
#include "content/AssetDownloader.h"
#include "content/ContentNotifications.h"
#include "content/DownloadFixture.h"
#include "dispatch/Dispatch.h"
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
            });
    }
    ~Outcome() override { foundation::NotificationCenter::defaultCenter().removeObserver(token_); }

    void downloaderFinishedDownloading(AssetDownloader&) override { note(finished); }
    void downloaderFailedDownloading(AssetDownloader&) override { note(failed); }

    int finished = 0;
    int failed = 0;
    bool offMainThread = false;
    bool indicatorShownWhileReceiving = true;
    std::vector<double> fractions;

private:
    void note(int& count)
    {
        ++count;
        offMainThread |= !dispatch::isMainThread();
    }

    foundation::ObserverToken token_ = 0;
};

class AssetDownloaderTest : public testing::Test {
protected:
    // Downloads the archive and waits for the outcome and anything after it.
    std::shared_ptr<Outcome> download(const std::string& name, std::chrono::milliseconds idle = 60s)
    {
        auto outcome = std::make_shared<Outcome>();
        auto downloader = AssetDownloader::create();
        downloader->delegate = outcome;
        downloader->setIdleTimeout(idle);
        downloader->downloadFileWithName(name);
        EXPECT_TRUE(dispatch::testing::runMainQueueUntil(
            [&] { return outcome->finished + outcome->failed > 0; }, 20s))
            << name;
        dispatch::testing::runMainQueueUntil([] { return false; }, 50ms);
        EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible()) << name;
        EXPECT_FALSE(outcome->offMainThread) << name;
        return outcome;
    }

    DownloadFixture fixture;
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

TEST_F(AssetDownloaderTest, BrokenTransfersFailOnceAndWriteNothing)
{
    const auto archive = DownloadFixture::builtArchive("Camo_Borders");
    fixture.server.cutShort("/kxpackages/Short_Borders.zip", archive, archive.size() / 2);
    fixture.server.stall("/kxpackages/Stall_Borders.zip", archive, 1000);
    const auto before = fixture.dataFiles();
    for (const char* name : {"Missing_Borders", "Short_Borders", "Stall_Borders"}) {
        const auto outcome = download(name, 300ms);
        EXPECT_EQ(outcome->failed, 1) << name;
        EXPECT_EQ(outcome->finished, 0) << name;
        EXPECT_EQ(fixture.dataFiles(), before) << name;
    }
    foundation::Configuration::shared().set("PackageHost", testsupport::HttpTestServer::absentOrigin());
    const auto refused = download("Camo_Borders");
    EXPECT_EQ(refused->failed, 1);
    EXPECT_EQ(fixture.dataFiles(), before);
}

TEST_F(AssetDownloaderTest, HostileArchivesFailAndLeaveNoFile)
{
    const auto before = fixture.dataFiles();
    for (const auto& hostile : ziptest::hostileArchives()) {
        fixture.server.serve("/kxpackages/" + hostile.name + ".zip", hostile.bytes);
        const auto outcome = download(hostile.name);
        EXPECT_EQ(outcome->failed, 1) << hostile.name;
        EXPECT_EQ(outcome->finished, 0) << hostile.name;
        EXPECT_EQ(fixture.dataFiles(), before) << hostile.name;
        EXPECT_FALSE(fs::exists(fixture.documents().parent_path().parent_path() / "escaped.png")) << hostile.name;
    }
}

// The archive cannot be kept, so nothing is unpacked: not this one, nor the one before.
TEST_F(AssetDownloaderTest, AnArchiveThatCannotBeWrittenIsNotUnpacked)
{
    fixture.serveBuiltArchive("Camo_Borders");
    fs::create_directories(fixture.documents() / "tempFile.zip" / "blocking");
    const auto before = fixture.dataFiles();
    const auto outcome = download("Camo_Borders");
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(fixture.dataFiles(), before);
}

TEST_F(AssetDownloaderTest, AnEmptyNameAsksForNothing)
{
    auto outcome = std::make_shared<Outcome>();
    auto downloader = AssetDownloader::create();
    downloader->delegate = outcome;
    downloader->downloadFileWithName("");
    dispatch::testing::runMainQueueUntil([] { return false; }, 200ms);
    EXPECT_TRUE(fixture.server.requests().empty());
    EXPECT_EQ(outcome->finished + outcome->failed, 0);
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
}
