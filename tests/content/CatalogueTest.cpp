#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Color.h"
#include "base/Log.h"
#include "content/BackgroundManager.h"
#include "content/FilterManager.h"
#include "content/FontManager.h"
#include "content/OverlayManager.h"
#include "content/StickerManager.h"
#include "foundation/Paths.h"

namespace {

struct PackageRow {
    std::string title;
    std::string identifier;
    bool isPremium;
    int count;
};

template <class Packages>
std::vector<PackageRow> rowsOf(const Packages& packages)
{
    std::vector<PackageRow> rows;
    for (const auto& p : packages)
        rows.push_back({p->title(), p->inAppPurchaseID(), p->isPremium(), p->count()});
    return rows;
}

void expectRows(const std::vector<PackageRow>& actual, const std::vector<PackageRow>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(actual[i].title, expected[i].title);
        EXPECT_EQ(actual[i].identifier, expected[i].identifier);
        EXPECT_EQ(actual[i].isPremium, expected[i].isPremium);
        EXPECT_EQ(actual[i].count, expected[i].count);
    }
}

std::string documents(const std::string& file)
{
    return (foundation::paths::documentsDirectory() / file).string();
}

}  // namespace

TEST(CatalogueTest, BackgroundCatalogueIsTheNineteenPackagesInOrder)
{
    expectRows(rowsOf(BackgroundManager::backgroundPackages()),
               {{"Color", "", false, 28},          {"Christmas", "Christmas", true, 10},
                {"Camo", "Camo", true, 10},         {"Cosmic", "Cosmo", true, 10},
                {"BW", "BW", true, 10},             {"Polka Dots", "PolkaDot", true, 10},
                {"BW II", "BW2", true, 10},         {"Animal", "Animal", true, 10},
                {"Nebula", "GalaxyTribal", true, 12}, {"Chevron", "Chevron", true, 10},
                {"Timber", "WoodChevron", true, 12}, {"GC", "GlitterChevron", true, 10},
                {"BW III", "BW3", true, 10},        {"Gold", "Gold", true, 10},
                {"Glitter", "Glitter", true, 14},   {"Line", "Line", true, 10},
                {"Tribal", "Tribal", true, 10},     {"Geometric", "Geometric", true, 10},
                {"Love", "Pink", true, 10}});
}

TEST(CatalogueTest, OverlayCatalogueIsTheNinePackagesInOrder)
{
    expectRows(rowsOf(OverlayManager::overlayPackages()),
               {{"BWG", "", false, 11},
                {"Flare", "Flare", true, 10},
                {"Glitter", "GlitterOverlay", true, 10},
                {"Leaks", "LightLeaks", true, 10},
                {"Retro", "Retro", true, 10},
                {"Vintage", "Vintage", true, 10},
                {"Haze", "Haze", true, 10},
                {"Leaks II", "Leaks", true, 10},
                {"Nostalgia", "Texture", true, 15}});
}

TEST(CatalogueTest, StickerCatalogueHasTheBuiltInPackageAndTenHostedOnes)
{
    const auto packages = StickerManager::stickerPackages();
    const std::vector<int> counts{15, 20, 30, 28, 15, 20, 25, 25, 20, 20, 20};
    ASSERT_EQ(packages.size(), counts.size());
    int total = 0;
    for (std::size_t i = 0; i < packages.size(); ++i) {
        EXPECT_EQ(packages[i]->count(), counts[i]);
        EXPECT_EQ(packages[i]->isPremium(), i > 0);
        total += packages[i]->count();
    }
    EXPECT_EQ(total, 238);
    EXPECT_EQ(packages[0]->title(), "Free");
    EXPECT_EQ(packages[0]->inAppPurchaseID(), "Free");
}

// Hosted sticker identifiers are keys of the user defaults and stems of files in
// the Documents folder: none may meet another package's, a built-in identifier or a settings key.
TEST(CatalogueTest, HostedStickerIdentifiersCollideWithNothing)
{
    std::set<std::string> taken{"Free", "Original", "ShowAnimation", "showAnimationSet", "kImageExportSize",
                                "saveImageOnShare", "HashTag", "HashTagCollection"};
    for (const auto& p : BackgroundManager::backgroundPackages())
        taken.insert(p->inAppPurchaseID());
    for (const auto& p : OverlayManager::overlayPackages())
        taken.insert(p->inAppPurchaseID());
    const auto stickers = StickerManager::paidPackagesIn(StickerManager::stickerPackages());
    for (const auto& p : stickers) {
        SCOPED_TRACE(p->inAppPurchaseID());
        EXPECT_FALSE(p->inAppPurchaseID().empty());
        EXPECT_EQ(p->inAppPurchaseID().find(' '), std::string::npos);
        EXPECT_TRUE(taken.insert(p->inAppPurchaseID()).second);
    }
    // Rows 9 and 10: a display name other than the stem, and two words written together.
    EXPECT_NE(stickers[7]->title(), stickers[7]->inAppPurchaseID());
    EXPECT_NE(stickers[8]->title().find(' '), std::string::npos);
    std::string joined = stickers[8]->title();
    std::erase(joined, ' ');
    EXPECT_EQ(joined, stickers[8]->inAppPurchaseID());
}

TEST(CatalogueTest, EveryHostedFileNameInTheDocumentsFolderIsUnique)
{
    std::set<std::string> files;
    const auto add = [&](const ImageItem& item) {
        EXPECT_TRUE(files.insert(item.imagePath()).second) << item.imagePath();
        EXPECT_TRUE(files.insert(item.thumbImagePath()).second) << item.thumbImagePath();
    };
    for (const auto& p : StickerManager::stickerPackages())
        for (const auto& s : p->stickers())
            if (s->isPaid())
                add(*s);
    for (const auto& p : BackgroundManager::backgroundPackages())
        for (const auto& b : p->backgrounds())
            if (b->isPaid())
                add(*b);
    for (const auto& p : OverlayManager::overlayPackages())
        for (const auto& o : p->overlays())
            if (o->isPaid())
                add(*o);
    EXPECT_EQ(files.size(), 2u * (223 + 188 + 85));
}

TEST(CatalogueTest, BuiltInItemsNameBundleResources)
{
    const auto sticker = StickerManager::stickerPackages()[0]->stickers()[0];
    EXPECT_EQ(sticker->imageName(), "Stickers/Free_Sticker_Pack_1");
    EXPECT_EQ(sticker->thumbImageName(), "Stickers/Free_Sticker_Pack_1_Thumbnail");
    EXPECT_TRUE(sticker->imagePath().empty());
    EXPECT_EQ(sticker->name(), "F1");
    EXPECT_FALSE(sticker->isPaid());

    const auto colors = BackgroundManager::backgroundPackages()[0]->backgrounds();
    EXPECT_EQ(colors.back()->imageName(), "backgrounds/Color_Pack_28");
    EXPECT_EQ(colors.back()->thumbImageName(), "backgrounds/Color_Pack_28_Thumbnail");
    EXPECT_EQ(colors.back()->name(), "C28");
    EXPECT_EQ(colors.back()->color(), *base::Color::fromHexString("161f24"));
}

TEST(CatalogueTest, HostedItemsNameDocumentsFiles)
{
    const auto backgrounds = BackgroundManager::backgroundPackages();
    const auto camo = backgrounds[2]->backgrounds()[2];
    EXPECT_EQ(camo->imagePath(), documents("Camo_Pack_3.png"));
    EXPECT_EQ(camo->thumbImagePath(), documents("Camo_Pack_3_Thumbnail@2x.png"));
    EXPECT_TRUE(camo->imageName().empty());
    EXPECT_EQ(camo->name(), "C3");
    EXPECT_TRUE(camo->isPaid());
    // Names come from the display name, files from the stem.
    EXPECT_EQ(backgrounds[18]->backgrounds()[9]->name(), "L10");
    EXPECT_EQ(backgrounds[18]->backgrounds()[9]->imagePath(), documents("Pink_Pack_10.png"));
    EXPECT_EQ(backgrounds[18]->backgrounds()[9]->color(), *base::Color::fromHexString("111111"));

    const auto sparkle = StickerManager::stickerPackages()[1]->stickers()[0];
    EXPECT_EQ(sparkle->imagePath(), documents(StickerManager::stickerPackages()[1]->inAppPurchaseID() +
                                              "_Sticker_Pack_1.png"));
    EXPECT_EQ(sparkle->thumbImagePath(), documents(StickerManager::stickerPackages()[1]->inAppPurchaseID() +
                                                   "_Sticker_Pack_1_Thumbnail.png"));
}

TEST(CatalogueTest, OverlayKeysAreUniqueAndNamesFollowTheDisplayName)
{
    const auto packages = OverlayManager::overlayPackages();
    const auto lightLeaks = packages[3]->overlays()[0];
    EXPECT_EQ(lightLeaks->keyname(), "Light Leaks 1");
    EXPECT_EQ(lightLeaks->name(), "L1");
    EXPECT_EQ(lightLeaks->imagePath(), documents("Light Leaks 1.png"));
    EXPECT_EQ(lightLeaks->thumbImagePath(), documents("Light Leaks 1_Thumbnail.png"));
    EXPECT_EQ(packages[7]->overlays()[0]->keyname(), "Leaks 1");
    EXPECT_EQ(packages[7]->overlays()[0]->name(), "L1");
    EXPECT_EQ(packages[0]->overlays()[10]->imageName(), "Overlays/BWG 10");
    EXPECT_EQ(packages[0]->overlays()[10]->thumbImageName(), "Overlays/BWG 10_Thumbnail");
    EXPECT_EQ(packages[0]->overlays()[10]->name(), "B10");

    std::set<std::string> keys;
    for (const auto& p : packages)
        for (const auto& o : p->overlays())
            EXPECT_TRUE(keys.insert(o->keyname()).second) << o->keyname();
}

TEST(CatalogueTest, TheClearOverlayComesFirstAndHasNoPicture)
{
    const auto bwg = OverlayManager::overlayPackages()[0];
    const auto clear = bwg->overlays().front();
    EXPECT_EQ(clear->name(), "Original");
    EXPECT_EQ(clear->keyname(), "Original");
    EXPECT_FALSE(clear->isPaid());
    EXPECT_EQ(clear->color(), *base::Color::fromHexString("161f24"));
    EXPECT_TRUE(clear->imageName().empty());
    EXPECT_TRUE(clear->imagePath().empty());
    EXPECT_EQ(clear->image(), nullptr);
    EXPECT_EQ(clear->thumbnail(), nullptr);
    EXPECT_EQ(bwg->overlays()[1]->keyname(), "BWG 1");
}

TEST(CatalogueTest, FilterCatalogueIsTheSeventeenPresets)
{
    const auto packages = FilterManager::filterPackages();
    ASSERT_EQ(packages.size(), 1u);
    const auto& original = *packages[0];
    EXPECT_EQ(original.title(), "Original");
    EXPECT_EQ(original.inAppPurchaseID(), "Original");
    EXPECT_FALSE(original.isPremium());
    EXPECT_EQ(original.purchaseImage(), nullptr);
    const std::vector<std::string> names{"Original", "1989",   "Wasatch", "Organic", "Luna",  "Newport",
                                         "Aspen",    "Sahara", "Rio",     "Moscow",  "Seoul", "Madrid",
                                         "Tokyo",    "Paris",  "Havana",  "Canvas",  "Vignette"};
    ASSERT_EQ(original.count(), int(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& filter = *original.filters()[i];
        EXPECT_EQ(filter.name(), names[i]);
        EXPECT_EQ(filter.keyname(), "Original_" + std::to_string(i + 1));
        EXPECT_TRUE(filter.gpuImage());
        EXPECT_FALSE(filter.isPaid());
        EXPECT_TRUE(filter.filterPath().empty());
        EXPECT_EQ(filter.color(), *base::Color::fromHexString("161f24"));
    }
    EXPECT_TRUE(FilterManager::paidPackagesIn(packages).empty());
}

TEST(CatalogueTest, HostedFilterPackageKeysCarryTheFilterPackMark)
{
    const auto package =
        FilterPackage::paidPackage("Mood", "MoodFilters", "Mood Pack", {"A", "B"}, "161f24", false, true, 2);
    EXPECT_EQ(package->title(), "Mood Pack");
    EXPECT_TRUE(package->isPremium());
    EXPECT_EQ(package->filters()[1]->keyname(), "Mood_Filter_Pack_2");
    EXPECT_TRUE(package->filters()[1]->isPaid());
    EXPECT_FALSE(package->filters()[1]->gpuImage());
}

TEST(CatalogueTest, AFilterIsMadeOnlyWhereANameAndAKeyExist)
{
    base::LogCapture log;
    const auto package = FilterPackage::freePackage("Short", {"A", "B", "C"}, "161f24", true, 2);
    ASSERT_EQ(package->count(), 2);
    EXPECT_EQ(package->filters()[1]->name(), "B");
    EXPECT_EQ(package->filters()[1]->keyname(), "Short_2");
    EXPECT_TRUE(log.contains("Filter package Short has 3 names but only 2 keys"));

    base::LogCapture quiet;
    EXPECT_EQ(FilterPackage::freePackage("Long", {"A"}, "161f24", true, 3)->count(), 1);
    EXPECT_TRUE(quiet.lines().empty());
}

TEST(CatalogueTest, ItemNamesUseTheTitlesFirstLetter)
{
    struct Case {
        std::string title;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{"camo", "C3"}, {"", "3"}, {"élan", "é3"}, {"7up", "73"}}) {
        SCOPED_TRACE(c.title);
        const auto package = BackgroundPackage::freePackage(c.title, "161f24", 3);
        EXPECT_EQ(package->backgrounds()[2]->name(), c.expected);
    }
    EXPECT_EQ(StickerPackage::freePackage("Free", 0)->count(), 0);
    EXPECT_EQ(StickerPackage::freePackage("Free", -4)->count(), 0);
}

TEST(CatalogueTest, FontCatalogueHasTheThirtySixNamesAndUnknownNamesHaveNoFace)
{
    const auto packages = FontManager::fontPackages();
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0]->title(), "freeFonts_1");
    EXPECT_TRUE(packages[0]->inAppPurchaseID().empty());
    EXPECT_FALSE(packages[0]->isPremium());
    ASSERT_EQ(packages[0]->count(), 36);
    EXPECT_EQ(packages[0]->fonts()[5]->name(), "always  forever");
    EXPECT_EQ(packages[0]->fonts()[35]->name(), "Veggieburger");
    EXPECT_EQ(FontManager::defaultFont()->name(), "League Gothic");

    const Font unknown("No Such Typeface", false);
    EXPECT_FALSE(unknown.font().has_value());
    EXPECT_EQ(unknown.name(), "No Such Typeface");

    const auto hosted = FontPackage::paidPackage("Script", "ScriptFonts", true);
    EXPECT_EQ(hosted->title(), "Script");
    EXPECT_EQ(hosted->inAppPurchaseID(), "ScriptFonts");
    EXPECT_TRUE(hosted->isPremium());
    EXPECT_EQ(hosted->count(), 0);
}

TEST(CatalogueTest, DefaultBackgroundIsTheFirstDarkColour)
{
    const auto background = BackgroundManager::defaultBackground();
    EXPECT_EQ(background->imageName(), "backgrounds/Color_Pack_1");
    EXPECT_EQ(background->name(), "C1");
    EXPECT_EQ(background->color(), *base::Color::fromHexString("111111"));
}

// The font map registers every font name against its own installed file.
TEST(CatalogueTest, EveryCatalogueFontHasItsOwnFace)
{
    std::set<std::string> files;
    const auto package = FontManager::fontPackages()[0];
    for (const auto& font : package->fonts()) {
        SCOPED_TRACE(font->name());
        ASSERT_TRUE(font->font().has_value());
        EXPECT_EQ(font->font()->name, font->name());
        EXPECT_EQ(font->font()->pointSize, 18.0);
        const auto file = graphics::fontFile(font->name());
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(files.insert(file->string()).second);
    }
}
