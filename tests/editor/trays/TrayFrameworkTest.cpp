#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "editor/trays/KXAdjustmentsTray.h"
#include "content/OverlayPackage.h"
#include "editor/trays/KXDoubleTrayWLevels.h"
#include "editor/trays/TopTrayCellWLevels.h"
#include "foundation/Bundle.h"
#include "editor/trays/TrayFixture.h"

using traytest::TrayTest;
using ui::IndexPath;
namespace t = ui::testing;

namespace {

// Every sticker package downloaded: eleven packages, more than the lower row shows.
void downloadEveryStickerPackage()
{
    for (const auto& package : StickerManager::paidPackagesIn(StickerManager::stickerPackages()))
        foundation::UserDefaults::standard().setBool(package->inAppPurchaseID(), true);
}

}  // namespace

TEST_F(TrayTest, EachTrayClassHasItsHeightOnEveryScreen)
{
    struct Case {
        const char* tray;
        std::function<base::Size()> bestFrameSize;
        std::function<std::shared_ptr<ui::View>(const base::Rect&)> make;
        double tallHeight, shortHeight, madeHeight;
    };
    const Case cases[] = {
        {"stitches", KXStitchesTray::bestFrameSize, KXStitchesTray::create, 100, 100, 100},
        {"adjustments", KXAdjustmentsTray::bestFrameSize, KXAdjustmentsTray::create, 90, 90, 90},
        {"fonts", KXFontsTray::bestFrameSize, KXFontsTray::create, 95, 60, 0},
        {"stickers", KXStickersTray::bestFrameSize, KXStickersTray::create, 109, 109, 109},
        {"backgrounds", KXBackgroundsTray::bestFrameSize, KXBackgroundsTray::create, 135, 135, 135},
        {"overlays", KXOverlaysTray::bestFrameSize, KXOverlaysTray::create, 150, 150, 150},
        // Its package row hidden, the filters tray is 35 points shorter and as much lower.
        {"filters", KXFiltersTray::bestFrameSize, KXFiltersTray::create, 150, 150, 115},
        {"levels", KXDoubleTrayWLevels::bestFrameSize, KXDoubleTrayWLevels::create, 150, 150, 150},
    };
    for (const base::Size screen : {base::Size{375, 667}, base::Size{320, 480}}) {
        traytest::ScreenOfSize size(screen);
        const bool tall = screen.height > 480;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.tray) + (tall ? " on a tall screen" : " on a short screen"));
            const base::Size best = c.bestFrameSize();
            EXPECT_EQ(best.width, screen.width);
            EXPECT_EQ(best.height, tall ? c.tallHeight : c.shortHeight);
            const auto tray = c.make({0, 500, best.width, best.height});
            const double made = c.madeHeight ? c.madeHeight : best.height;
            EXPECT_EQ(tray->frame(), base::Rect(0, 500 + best.height - made, best.width, made));
        }
    }
}

TEST_F(TrayTest, TheWhiteBandLiesOverTheTabBarAtTheBottom)
{
    const auto stickers = open<KXStickersTray>();
    EXPECT_EQ(stickers->backgroundView()->frame(), base::Rect(0, 109 - 95, 375, 95));
    const auto filters = open<KXFiltersTray>();
    EXPECT_EQ(filters->backgroundView()->frame(), base::Rect(0, 115 - 95, 375, 95));
    EXPECT_TRUE(filters->bottomCollection()->isHidden());
}

TEST_F(TrayTest, TheRowsFollowEachOtherBothWays)
{
    downloadEveryStickerPackage();
    const auto tray = open<KXStickersTray>();
    ASSERT_EQ(tray->bottomItems().size(), 11u);

    // A package tapped below: its first sticker at the upper row's left edge, at once.
    tapItem(*tray->bottomCollection(), IndexPath::forItem(3, 0));
    EXPECT_EQ(tray->indexBottomSel(), 3);
    const auto first = tray->topCollection()->layoutAttributesForItemAtIndexPath(IndexPath::forItem(0, 3));
    ASSERT_TRUE(first);
    EXPECT_EQ(tray->topCollection()->contentOffset().x, first->frame.minX());

    // The upper row scrolled so that package 6's stickers reach the middle: package 6 is highlighted and centred.
    foundation::UserDefaults::standard().setBool("ShowAnimation", true);
    const auto sixth = tray->topCollection()->layoutAttributesForItemAtIndexPath(IndexPath::forItem(2, 6));
    ASSERT_TRUE(sixth);
    tray->topCollection()->setContentOffset({sixth->frame.midX() - 375.0 / 2, 0});
    settle(1);
    EXPECT_EQ(tray->indexBottomSel(), 6);
    const auto package = tray->bottomCollection()->layoutAttributesForItemAtIndexPath(IndexPath::forItem(6, 0));
    ASSERT_TRUE(package);
    EXPECT_NEAR(tray->bottomCollection()->contentOffset().x + 375.0 / 2, package->frame.midX(), 0.5);
    const auto highlighted = tray->bottomCollection()->cellForItemAtIndexPath(IndexPath::forItem(6, 0));
    ASSERT_TRUE(highlighted);
    EXPECT_FALSE(highlighted->viewWithTag(90)->isHidden());
    const auto before = tray->bottomCollection()->cellForItemAtIndexPath(IndexPath::forItem(5, 0));
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->viewWithTag(90)->isHidden());
}

TEST_F(TrayTest, ALevelTrayRefusesTheChosenItemAboveButNotThePackageOfTheSamePathBelow)
{
    traytest::download({"GlitterOverlay"});
    const auto tray = open<KXOverlaysTray>();
    tray->setDelegate(owner);
    tapItem(*tray->topCollection(), IndexPath::forItem(1, 0));
    tapItem(*tray->topCollection(), IndexPath::forItem(1, 0));
    EXPECT_EQ(owner->events, std::vector<std::string>{"overlay BWG 1 1.00"}) << "the chosen item is not sent again";

    // Package 1 below has the index path of the chosen item (0, 1) above.
    tapItem(*tray->bottomCollection(), IndexPath::forItem(1, 0));
    EXPECT_EQ(tray->indexBottomSel(), 1);
    const auto first = tray->topCollection()->layoutAttributesForItemAtIndexPath(IndexPath::forItem(0, 1));
    ASSERT_TRUE(first);
    EXPECT_EQ(tray->topCollection()->contentOffset().x,
              std::min(first->frame.minX(), tray->topCollection()->contentSize().width - 375));
}

TEST_F(TrayTest, AReloadAfterADownloadFindsTheChosenItemAgainBehindTheNewPackage)
{
    traytest::download({"GlitterOverlay"});
    const auto tray = open<KXOverlaysTray>();
    tray->setDelegate(owner);
    tapItem(*tray->topCollection(), IndexPath::forItem(2, 1));
    ASSERT_EQ(tray->topSelectedIndexPath(), IndexPath::forItem(2, 1));
    ASSERT_EQ(owner->events.back(), "overlay GlitterOverlay 3 1.00");

    traytest::download({"Flare"});  // ahead of Glitter in the catalogue
    tray->reloadTrayData();
    settle();
    EXPECT_EQ(tray->bottomItems().size(), 3u);
    EXPECT_EQ(tray->topSelectedIndexPath(), IndexPath::forItem(2, 2));
    EXPECT_FALSE(tray->indexpathTopSel()) << "no item is lifted after a reload";
    EXPECT_EQ(tray->indexBottomSel(), 0);
    EXPECT_EQ(tray->topCollection()->contentOffset().x, 0);

    // Flare's third item, now at the old path, can be chosen; Glitter's still cannot.
    tapItem(*tray->topCollection(), IndexPath::forItem(2, 1));
    EXPECT_EQ(owner->events.back(), "overlay Flare 3 1.00");
}

TEST_F(TrayTest, TheFooterIsDecidedWhenTheTrayIsMadeAndOpensTheDownloadList)
{
    const auto stickers = open<KXStickersTray>();
    stickers->setDelegate(owner);
    EXPECT_EQ(stickers->bottomCollectionLayout()->footerReferenceSize(), base::Size(100, 33));
    const auto button = [&] {
        for (const auto& view : stickers->bottomCollection()->subviews()) {
            if (const auto found = view->viewWithTag(110))
                return std::dynamic_pointer_cast<ui::Button>(found);
        }
        return std::shared_ptr<ui::Button>();
    }();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), foundation::localized("STICKERSINPUT"));
    button->sendActionsForControlEvents(ui::ControlEventTouchDown);
    EXPECT_EQ(owner->events, std::vector<std::string>{"IAP STICKERS"});

    // Everything downloaded meanwhile: the footer stays until the tray is made again.
    downloadEveryStickerPackage();
    stickers->reloadTrayData();
    EXPECT_EQ(stickers->bottomCollectionLayout()->footerReferenceSize(), base::Size(100, 33));
    EXPECT_EQ(open<KXStickersTray>()->bottomCollectionLayout()->footerReferenceSize(), base::Size(0, 0));

    // The filters tray's one built-in package: no footer, and its button would be hidden anyway.
    EXPECT_EQ(open<KXFiltersTray>()->bottomCollectionLayout()->footerReferenceSize(), base::Size(0, 0));
}

TEST_F(TrayTest, AReloadShowsTheFirstPackageFromTheStart)
{
    downloadEveryStickerPackage();
    const auto tray = open<KXStickersTray>();
    tapItem(*tray->bottomCollection(), IndexPath::forItem(8, 0));
    ASSERT_GT(tray->topCollection()->contentOffset().x, 0);
    tray->reloadTrayData();
    settle();
    EXPECT_EQ(tray->indexBottomSel(), 0);
    EXPECT_EQ(tray->topCollection()->contentOffset(), base::Point(0, 0));
    EXPECT_EQ(tray->bottomCollection()->contentOffset(), base::Point(0, 0));
}

TEST_F(TrayTest, ClosedTraysIgnoreWhatArrivesLate)
{
    auto tray = open<KXFiltersTray>();
    tray->setDelegate(owner);
    tray->reloadTopCollectionWithThumb(solidImage(140, 140, base::Color::white(), 2));
    const std::weak_ptr<KXFiltersTray> gone = tray;
    tray->removeFromSuperview();
    tray.reset();
    EXPECT_TRUE(gone.expired());
    t::advance(1);  // the deferred reload and any preview find no tray
    foundation::NotificationCenter::defaultCenter().post("UpdateFilterThumbs", solidImage(4, 4, base::Color::black()));
    EXPECT_TRUE(owner->events.empty());
}

namespace {

// The level tray filled with the built-in overlays, as a concrete tray would fill it.
class OverlayLevelTray : public KXDoubleTrayWLevels {
public:
    static std::shared_ptr<OverlayLevelTray> create(const base::Rect& frame)
    {
        return built(std::shared_ptr<OverlayLevelTray>(new OverlayLevelTray(frame)));
    }

protected:
    using KXDoubleTrayWLevels::KXDoubleTrayWLevels;

    void initData() override
    {
        const auto packages = OverlayManager::overlayPackages();
        setBottomItems(OverlayManager::availablePackagesIn(packages), packages);
    }
    int cellsForTopSection(int section) override { return itemCountAt<OverlayPackage>(section); }
    std::shared_ptr<ui::CollectionViewCell> topCellForItemAtIndexPath(const IndexPath& indexPath) override
    {
        const auto overlay = itemAt(indexPath, &OverlayPackage::overlays);
        auto cell = std::dynamic_pointer_cast<TopTrayCellWLevels>(
            namedCellForItemAtIndexPath(TopTrayCellWLevels::kNibName, indexPath, overlay->name(), overlay->color()));
        cell->cellImage()->setImage(solidImage(170, 190, base::Color::rgb(0.2, 0.5, 0.8), 2));
        setUpLevelCell(*cell, indexPath);
        return cell;
    }
};

}  // namespace

TEST_F(TrayTest, TheLevelTrayShowsTheChosenItemsLevelOverItsBlurredPicture)
{
    const auto tray = OverlayLevelTray::create({0, 517, 375, 150});
    window->addSubview(tray);
    settle();
    const auto cellAt = [&](int item) {
        return std::dynamic_pointer_cast<TopTrayCellWLevels>(tray->topCollection()->cellForItemAtIndexPath({0, item}));
    };

    tapItem(*tray->topCollection(), IndexPath::forItem(0, 0));
    ASSERT_TRUE(cellAt(0));
    EXPECT_FALSE(cellAt(0)->levelState()) << "the reset item has no level";

    tapItem(*tray->topCollection(), IndexPath::forItem(2, 0));
    ASSERT_TRUE(cellAt(2));
    EXPECT_TRUE(cellAt(2)->levelState());
    EXPECT_TRUE(tray->blurredImage());
    EXPECT_EQ(tray->selectedIntesity(), 1.0f);
    cellAt(2)->tapLevelDown();
    EXPECT_FLOAT_EQ(tray->selectedIntesity(), 0.98f);
    EXPECT_EQ(tray->topSelectedIndexPath(), IndexPath::forItem(2, 0));

    // Scrolled away and back, the chosen cell shows its level again over the same picture.
    tray->topCollection()->scrollToItemAtIndexPath({0, 10}, ui::CollectionViewScrollPositionRight, false);
    settle();
    tray->topCollection()->scrollToItemAtIndexPath({0, 0}, ui::CollectionViewScrollPositionLeft, false);
    settle();
    ASSERT_TRUE(cellAt(2));
    EXPECT_TRUE(cellAt(2)->levelState());
    EXPECT_EQ(cellAt(2)->currentLevel(), 9);
    EXPECT_EQ(cellAt(2)->blurredBackgroundImage(), tray->blurredImage());
    EXPECT_FALSE(cellAt(3)->levelState());

    // A new picture drops the choice.
    tray->reloadTopCollectionWithThumb(solidImage(140, 140, base::Color::white(), 2));
    settle();
    EXPECT_FALSE(tray->topSelectedIndexPath());
    EXPECT_FALSE(tray->blurredImage());
    EXPECT_FALSE(cellAt(2)->levelState());
}
