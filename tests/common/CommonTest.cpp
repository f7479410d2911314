#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "common/Common.h"
#include "common/KXColorCommon.h"
#include "common/KXFontCommon.h"
#include "common/KXSizeCommon.h"
#include "device/Device.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "support/OwnProcess.h"

namespace {

device::DeviceProfile profile(std::uint64_t memory, std::string model)
{
    device::DeviceProfile p;
    p.physicalMemory = memory;
    p.hardwareModel = std::move(model);
    return p;
}

class CommonTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = device::current();
        foundation::UserDefaults::standard().removeObjectForKey("kImageExportSize");
    }
    void TearDown() override { device::setCurrent(saved_); }

    device::DeviceProfile saved_;
};

}  // namespace

TEST_F(CommonTest, ExportSizeFollowsTheDeviceGenerationUntilTheUserPicksOne)
{
    struct Case {
        std::uint64_t memory;
        const char* model;
        double expected;
    } cases[] = {
        {499999999, "iPhone7,2", 1224},  // little memory: first generation whatever the model
        {256000000, "iPhone5,2", 1224},
        {600000000, "iPhone6,1", 1536},  // middle memory, not a first-generation model
        {600000000, "iPad2,3", 1224},    // middle memory, first-generation model
        {1000000000, "iPhone5,2", 1536}, // third generation
        {1000000000, "iPhone7,1", 2048},
        {700000000, "iPhone7,1", 1536},  // exactly the bound: second generation is tested first
        {700000001, "iPad3,4", 1536},
    };
    for (const auto& c : cases) {
        device::setCurrent(profile(c.memory, c.model));
        EXPECT_EQ(Common::exportImageSize(), c.expected) << c.memory << " " << c.model;
    }
}

TEST_F(CommonTest, GenerationBoundsAreDecimal)
{
    device::setCurrent(profile(700000000, "iPhone7,1"));
    EXPECT_TRUE(Common::isSecondGen());
    EXPECT_TRUE(Common::isFourthGen()) << "exactly 700,000,000 bytes passes both bounds";
    device::setCurrent(profile(700000000, "iPhone5,3"));
    EXPECT_TRUE(Common::isThirdGen());
    EXPECT_FALSE(Common::isFourthGen());
    device::setCurrent(profile(500000000, "iPhone3,1"));
    EXPECT_TRUE(Common::isFirstGen());
    EXPECT_FALSE(Common::isSecondGen());
}

TEST_F(CommonTest, StoredExportSizeWinsOnlyWhenSane)
{
    device::setCurrent(profile(1000000000, "iPhone7,1"));
    Common::setExportImageSize(612);
    EXPECT_EQ(Common::exportImageSize(), 612);
    device::setCurrent(profile(256000000, "iPhone3,1"));
    EXPECT_EQ(Common::exportImageSize(), 612);
    for (double stored : {0.0, -5.0, 0.5, 100000.0, 1e300, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()}) {
        Common::setExportImageSize(stored);
        EXPECT_EQ(Common::exportImageSize(), 1224) << stored;
    }
    foundation::UserDefaults::reloadStandard();
    EXPECT_TRUE(std::isnan(foundation::UserDefaults::standard().floatForKey("kImageExportSize")))
        << "the setter synchronises at once";
}

TEST_F(CommonTest, SaveOnShareSetting)
{
    foundation::UserDefaults::standard().removeObjectForKey("saveImageOnShare");
    EXPECT_FALSE(Common::writeImageToPhotoRollOnShare());
    Common::setWriteImageToPhotoRollOnShare(true);
    EXPECT_TRUE(Common::writeImageToPhotoRollOnShare());
}

TEST_F(CommonTest, ChineseIsTheFirstPreferredLanguageContainingZh)
{
    struct Case {
        std::vector<std::string> languages;
        bool chinese;
    } cases[] = {
        {{"zh-Hans"}, true}, {{"zh-TW"}, true}, {{"yue-zh"}, true},
        {{"en", "zh-Hans"}, false}, {{"de"}, false},
    };
    for (const auto& c : cases) {
        auto p = device::current();
        p.preferredLanguages = c.languages;
        device::setCurrent(p);
        EXPECT_EQ(Common::isChineseLang(), c.chinese) << c.languages.front();
    }
}

TEST_F(CommonTest, TallScreenAndModelTests)
{
    auto p = device::current();
    p.screen = device::Screen{{320, 480}, 2};
    device::setCurrent(p);
    EXPECT_FALSE(Common::isIphone5());
    p.screen = device::Screen{{320, 568}, 2};
    p.hardwareModel = "iPhone4,1";
    device::setCurrent(p);
    EXPECT_TRUE(Common::isIphone5());
    EXPECT_TRUE(Common::isIphone4S());
    EXPECT_EQ(Common::deviceString(), "iPhone4,1");
    p.screen.reset();
    device::setCurrent(p);
    EXPECT_FALSE(Common::isIphone5());
}

TEST_F(CommonTest, RetinaAnswerIsComputedOnceByTheFirstCallThatFindsAScreen)
{
    // The answer is kept for the rest of the process.
    testsupport::expectInOwnProcess([] {
        auto p = device::current();
        p.screen.reset();
        device::setCurrent(p);
        EXPECT_FALSE(Common::isRetinaDisplay());

        p.screen = device::Screen{{320, 480}, 1};
        device::setCurrent(p);
        base::LogCapture capture;
        std::vector<std::thread> threads;
        std::atomic<int> retina{0};
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&] { retina += Common::isRetinaDisplay(); });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(retina, 0);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"1.000000"}) << "logged once, by the computing call";

        p.screen = device::Screen{{375, 667}, 2};
        device::setCurrent(p);
        EXPECT_FALSE(Common::isRetinaDisplay()) << "the stored answer stays";
    });
}

TEST_F(CommonTest, SceneFilesAreDeletedUpToAndIncludingTheLast)
{
    EXPECT_EQ(std::filesystem::path(Common::recordedVideoLocationwithID(3)).filename(), "RecordedMovie_3.m4v");
    EXPECT_EQ(std::filesystem::path(Common::getFinalVideoFilePath()),
              foundation::paths::documentsDirectory() / "RecordedMovie.m4v");
    for (int i : {0, 2, 3})
        std::ofstream(Common::recordedVideoLocationwithID(i)) << "scene";

    base::LogCapture capture;
    Common::deleteAllScenesUntil(2);
    EXPECT_FALSE(std::filesystem::exists(Common::recordedVideoLocationwithID(0)));
    EXPECT_FALSE(std::filesystem::exists(Common::recordedVideoLocationwithID(2)));
    EXPECT_TRUE(std::filesystem::exists(Common::recordedVideoLocationwithID(3)));
    EXPECT_EQ(capture.lines().size(), 2u) << "missing scene 1 is skipped silently";
    EXPECT_TRUE(capture.contains("Deleted file " + Common::recordedVideoLocationwithID(2)));

    capture.clear();
    Common::deleteAllScenesUntil(-1);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_TRUE(std::filesystem::exists(Common::recordedVideoLocationwithID(3)));
}

TEST_F(CommonTest, FailedDeletionIsLogged)
{
    // A non-empty folder where the file should be cannot be removed as a file.
    const auto path = Common::getFinalVideoFilePath();
    std::filesystem::create_directories(std::filesystem::path(path) / "inside");
    base::LogCapture capture;
    Common::deleteVideoWithPath(path);
    EXPECT_TRUE(capture.contains("Error deleting file " + path + ": "));
    std::filesystem::remove_all(path);
}

TEST_F(CommonTest, SizesFollowTheScreen)
{
    struct Case {
        device::Screen screen;
        double tabBarHeight, buttonWidth, imageSize;
    } cases[] = {
        {{{320, 480}, 2}, 60, 60, 640},
        {{{320, 480}, 1}, 60, 60, 320},
        {{{320, 568}, 2}, 95, 71, 640},
        {{{414, 736}, 3}, 95, 71, 1242},
    };
    for (const auto& c : cases) {
        auto p = device::current();
        p.screen = c.screen;
        device::setCurrent(p);
        EXPECT_EQ(KXSizeCommon::screenWidth(), c.screen.bounds.width);
        EXPECT_EQ(KXSizeCommon::editorTabBarHeight(), c.tabBarHeight);
        EXPECT_EQ(KXSizeCommon::editorTabBarButtonWidth(), c.buttonWidth);
        EXPECT_EQ(KXSizeCommon::editorImageSize(), c.imageSize);
    }
    auto p = device::current();
    p.screen.reset();
    device::setCurrent(p);
    EXPECT_EQ(KXSizeCommon::screenWidth(), 0);
}

TEST(KXColorCommon, Palette)
{
    using base::Color;
    struct Case {
        Color actual;
        Color expected;
    } cases[] = {
        {KXColorCommon::kadrixBlue(), Color::rgb255(27, 114, 161)},
        {KXColorCommon::kadrixRed(), Color::rgb255(238, 52, 64)},
        {KXColorCommon::kadrixDarkColor(), Color::rgb255(15, 21, 24)},
        {KXColorCommon::kadrixBlack(), Color::rgb255(22, 129, 187)},
        {KXColorCommon::kadrixWhite(), Color::white()},
        {KXColorCommon::backgroundColor(), Color::rgb255(246, 246, 246)},
        {KXColorCommon::tableSeparatorColor(), Color::rgb255(238, 238, 238)},
        {KXColorCommon::lightGrayColor(), Color::rgb255(200, 200, 200)},
        {KXColorCommon::separatorColor(), Color::darkGray()},
        {KXColorCommon::darkBackgroundColor(), Color::black()},
        {KXColorCommon::textPlaceholderColor(), Color::lightGray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.expected.hexString();
    EXPECT_NE(KXColorCommon::textPlaceholderColor(), KXColorCommon::lightGrayColor());
}

TEST(KXFontCommon, Fonts)
{
    EXPECT_EQ(KXFontCommon::kadrixFont(), graphics::Font::boldSystemFont(20));
    const auto title = KXFontCommon::headerTitleFont();
    ASSERT_TRUE(title.has_value()) << "the font map names an installed file for Gotham-Bold";
    EXPECT_EQ(title->name, "Gotham-Bold");
    EXPECT_EQ(title->pointSize, 18);
    EXPECT_FALSE(graphics::Font::named("NoSuchFont-Bold", 18).has_value());
}
