#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "content/BackgroundManager.h"
#include "content/FilterManager.h"
#include "content/OverlayManager.h"
#include "content/StickerManager.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"

namespace {

template <class Packages>
std::vector<std::string> titles(const Packages& packages)
{
    std::vector<std::string> result;
    for (const auto& p : packages)
        result.push_back(p->title());
    return result;
}

// Every test starts and ends with nothing downloaded.
class AvailabilityTest : public testing::Test {
protected:
    void SetUp() override { clearFlags(); }
    void TearDown() override { clearFlags(); }

    static void clearFlags()
    {
        auto& defaults = foundation::UserDefaults::standard();
        for (const auto* key : {"PolkaDot", "Camo", "Leaks", "Sparkle", "Weather", "Original"})
            defaults.removeObjectForKey(key);
        defaults.synchronize();
    }
};

}  // namespace

TEST_F(AvailabilityTest, WithNothingDownloadedOnlyTheBuiltInPackagesAreUsable)
{
    const auto backgrounds = BackgroundManager::availablePackagesIn(BackgroundManager::backgroundPackages());
    ASSERT_EQ(titles(backgrounds), std::vector<std::string>{"Color"});
    EXPECT_EQ(backgrounds[0]->count(), 28);

    const auto stickers = StickerManager::availablePackagesIn(StickerManager::stickerPackages());
    ASSERT_EQ(titles(stickers), std::vector<std::string>{"Free"});
    EXPECT_EQ(stickers[0]->count(), 15);

    const auto overlays = OverlayManager::availablePackagesIn(OverlayManager::overlayPackages());
    ASSERT_EQ(titles(overlays), std::vector<std::string>{"BWG"});
    EXPECT_EQ(overlays[0]->overlays()[0]->keyname(), "Original");
    EXPECT_EQ(overlays[0]->overlays()[10]->keyname(), "BWG 10");

    EXPECT_EQ(FilterManager::availablePackagesIn(FilterManager::filterPackages()).size(), 1u);
}

TEST_F(AvailabilityTest, PaidPackagesAreTheHostedOnesDownloadedOrNot)
{
    foundation::UserDefaults::standard().setBool("Camo", true);
    EXPECT_EQ(BackgroundManager::paidPackagesIn(BackgroundManager::backgroundPackages()).size(), 18u);
    EXPECT_EQ(StickerManager::paidPackagesIn(StickerManager::stickerPackages()).size(), 10u);
    const auto overlays = OverlayManager::paidPackagesIn(OverlayManager::overlayPackages());
    ASSERT_EQ(overlays.size(), 8u);
    EXPECT_EQ(overlays.front()->title(), "Flare");
}

TEST_F(AvailabilityTest, AFlagStoredInAnEarlierRunMakesThePackageUsable)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool("PolkaDot", true);
    defaults.setBool("Weather", true);
    ASSERT_TRUE(defaults.synchronize());
    foundation::UserDefaults::reloadStandard();

    const auto backgrounds = BackgroundManager::availablePackagesIn(BackgroundManager::backgroundPackages());
    ASSERT_EQ(titles(backgrounds), (std::vector<std::string>{"Color", "Polka Dots"}));
    const auto& polka = backgrounds[1]->backgrounds();
    ASSERT_EQ(polka.size(), 10u);
    EXPECT_EQ(polka[0]->name(), "P1");
    EXPECT_EQ(polka[9]->name(), "P10");
    EXPECT_EQ(polka[9]->imagePath(), (foundation::paths::documentsDirectory() / "PolkaDot_Pack_10.png").string());
    EXPECT_TRUE(backgrounds[1]->isPurchased());

    const auto stickers = StickerManager::availablePackagesIn(StickerManager::stickerPackages());
    EXPECT_EQ(titles(stickers), (std::vector<std::string>{"Free", "Weather"}));
}

TEST_F(AvailabilityTest, SetPackagePurchasesMarksThisObjectAndLaterCataloguesOnly)
{
    const auto before = BackgroundManager::backgroundPackages();
    const auto camo = before[2];
    const auto otherCamo = BackgroundManager::backgroundPackages()[2];
    ASSERT_EQ(camo->inAppPurchaseID(), "Camo");
    EXPECT_FALSE(camo->isPurchased());

    EXPECT_TRUE(camo->setPackagePurchases());
    EXPECT_TRUE(camo->isPurchased());
    EXPECT_FALSE(otherCamo->isPurchased());
    EXPECT_TRUE(BackgroundManager::backgroundPackages()[2]->isPurchased());

    foundation::UserDefaults::reloadStandard();
    EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey("Camo"));
}

TEST_F(AvailabilityTest, AFlagUnderOneIdentifierUnlocksOnlyThatPackage)
{
    // "Leaks" is the identifier of "Leaks II"; the package shown as "Leaks" is "LightLeaks".
    ASSERT_TRUE(OverlayManager::overlayPackages()[7]->setPackagePurchases());
    const auto overlays = OverlayManager::availablePackagesIn(OverlayManager::overlayPackages());
    EXPECT_EQ(titles(overlays), (std::vector<std::string>{"BWG", "Leaks II"}));
}

TEST_F(AvailabilityTest, APackageWithoutIdentifierCannotBeMarkedDownloaded)
{
    base::LogCapture log;
    const auto color = BackgroundManager::backgroundPackages()[0];
    ASSERT_TRUE(color->inAppPurchaseID().empty());
    EXPECT_FALSE(color->setPackagePurchases());
    EXPECT_FALSE(color->isPurchased());
    EXPECT_TRUE(log.contains("Package \"Color\" has no identifier"));
    EXPECT_FALSE(foundation::UserDefaults::standard().hasKey(""));
}

TEST_F(AvailabilityTest, ABuiltInPackageReadsAFlagUnderItsTitleButStaysUsableEitherWay)
{
    foundation::UserDefaults::standard().setBool("Original", true);
    const auto filters = FilterManager::filterPackages();
    EXPECT_TRUE(filters[0]->isPurchased());
    EXPECT_EQ(FilterManager::availablePackagesIn(filters).size(), 1u);
}

// The export renderer and the thumbnail caches read the catalogues on their own
// queues while the download list may record a download on the main thread.
TEST_F(AvailabilityTest, CataloguesCanBeReadFromManyThreadsWhileADownloadIsRecorded)
{
    std::vector<std::thread> readers;
    std::atomic<int> inconsistent{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                const auto usable = BackgroundManager::availablePackagesIn(BackgroundManager::backgroundPackages());
                const auto names = titles(usable);
                if (names != std::vector<std::string>{"Color"} &&
                    names != std::vector<std::string>{"Color", "Camo"})
                    ++inconsistent;
                if (OverlayManager::overlayPackages().size() != 9u || StickerManager::stickerPackages().size() != 11u)
                    ++inconsistent;
            }
        });
    const auto camo = BackgroundManager::backgroundPackages()[2];
    EXPECT_TRUE(camo->setPackagePurchases());
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(inconsistent.load(), 0);
    EXPECT_TRUE(camo->isPurchased());
}
