#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ImageUtilities.h"
#include "content/TestEffectItems.h"
#include "editor/CompositionFixture.h"
#include "effects/Adjustment.h"
#include "effects/ImageFilterManager.h"
#include "foundation/NotificationCenter.h"
#include "support/SamePixels.h"

using editortest::CompositionTest;
using editortest::gradientImage;
using editortest::maxDifference;
using contenttest::builtInOverlay;
using contenttest::preset;

namespace {

std::shared_ptr<graphics::Image> filtered(const std::shared_ptr<graphics::Image>& image,
                                          const std::shared_ptr<Filter>& filter)
{
    return ImageFilterManager().filterImage(image, filter->description(), 1.0f);
}

std::shared_ptr<graphics::Image> overlaid(const std::shared_ptr<graphics::Image>& image,
                                          const std::shared_ptr<Overlay>& overlay)
{
    return ImageUtilities::applyOverlay(overlay, image, 1.0f);
}

class EffectPipelineTest : public CompositionTest {
protected:
    void SetUp() override
    {
        CompositionTest::SetUp();
        photo = gradientImage(64, 48);
        manager->setImage(photo, std::nullopt, 0);
    }

    std::shared_ptr<graphics::Image> photo;
    std::shared_ptr<Filter> sepia = preset("Original_15");
    std::shared_ptr<Filter> contrast = preset("Original_2");
    std::shared_ptr<Overlay> overlay = builtInOverlay(5);  // "BWG 5": dark, so its blend shows
};

}  // namespace

TEST_F(EffectPipelineTest, QuickChoicesEndWithBothAndTheOneChosenLastOnTop)
{
    ASSERT_TRUE(overlay->image());
    struct Case {
        bool filterFirst;
        std::uint32_t lastEffect;
        std::vector<std::string> callbacks;
    } cases[] = {
        {true, KXCollageCellData::kLastEffectOverlay, {"filters", "overlays"}},
        {false, KXCollageCellData::kLastEffectFilter, {"overlays", "filters"}},
    };
    std::vector<std::shared_ptr<graphics::Image>> results;
    for (const auto& c : cases) {
        manager->setImage(photo, std::nullopt, 0);
        chooseFilterAndOverlay(contrast, overlay, c.filterFirst);
        EXPECT_EQ(editor->callbacks, c.callbacks);
        const auto expected =
            c.filterFirst ? overlaid(filtered(photo, contrast), overlay) : filtered(overlaid(photo, overlay), contrast);
        EXPECT_SAME_PIXELS(cell(0)->processedImage(), expected);
        EXPECT_EQ(shown(0), cell(0)->processedImage());
        EXPECT_EQ(cell(0)->lastEffect(), c.lastEffect);
        EXPECT_EQ(cell(0)->filter(), contrast);
        EXPECT_EQ(cell(0)->overlay(), overlay);
        results.push_back(cell(0)->processedImage());
    }
    EXPECT_GT(maxDifference(*results[0], *results[1]), 10);
}

TEST_F(EffectPipelineTest, TheAdjustmentIsAppliedLastAndKeptAcrossLaterFilters)
{
    manager->applyFilter(sepia);
    AdjustManager::setSaturation(0.2f);
    AdjustManager::setExposure(1.3f);
    foundation::NotificationCenter::defaultCenter().post("AdjustmentsChanged");
    AdjustManager::setSaturation(1.8f);  // after the pass started: not part of it
    waitForCallbacks(2);
    EXPECT_EQ(editor->callbacks, (std::vector<std::string>{"filters", "overlays"}));
    const auto snapshot = cell(0)->adjustment();
    ASSERT_TRUE(snapshot);
    EXPECT_FLOAT_EQ(snapshot->saturation(), 0.2f);
    EXPECT_FLOAT_EQ(snapshot->exposure(), 1.3f);
    EXPECT_SAME_PIXELS(cell(0)->processedImage(), filtered(photo, sepia));
    EXPECT_SAME_PIXELS(std::const_pointer_cast<graphics::Image>(shown(0)),
                       AdjustManager::adjustImage(filtered(photo, sepia), snapshot));

    manager->applyFilter(contrast);
    waitForCallbacks(3);
    EXPECT_EQ(cell(0)->adjustment(), snapshot);
    EXPECT_SAME_PIXELS(std::const_pointer_cast<graphics::Image>(shown(0)),
                       AdjustManager::adjustImage(filtered(photo, contrast), snapshot));
}

TEST_F(EffectPipelineTest, ResettingTheFilterShowsThePlainPhotoAndLaterAdjustmentsApplyToIt)
{
    manager->applyFilter(sepia);
    manager->resetFilter();
    waitForCallbacks(2);
    EXPECT_EQ(editor->callbacks, (std::vector<std::string>{"filters", "overlays"}));
    EXPECT_FALSE(cell(0)->filter());
    EXPECT_FALSE(cell(0)->processedImage());
    EXPECT_EQ(cell(0)->lastEffect(), KXCollageCellData::kLastEffectNone);
    EXPECT_EQ(shown(0), photo);

    AdjustManager::setConstrast(1.6f);
    manager->applyAdjustments();
    waitForCallbacks(3);
    EXPECT_SAME_PIXELS(std::const_pointer_cast<graphics::Image>(shown(0)),
                       AdjustManager::adjustImage(photo, cell(0)->adjustment()));
}

TEST_F(EffectPipelineTest, ResettingOneEffectKeepsTheOther)
{
    manager->applyOverlay(overlay);
    manager->applyFilter(sepia);
    manager->resetOverlay();
    waitForCallbacks(3);
    EXPECT_EQ(editor->callbacks, (std::vector<std::string>{"overlays", "filters", "filters"}));
    EXPECT_FALSE(cell(0)->overlay());
    EXPECT_EQ(cell(0)->lastEffect(), KXCollageCellData::kLastEffectFilter);
    EXPECT_SAME_PIXELS(cell(0)->processedImage(), filtered(photo, sepia));
}

TEST_F(EffectPipelineTest, TheSameFilterTwiceChangesNothingButStillEnds)
{
    manager->applyFilter(sepia);
    waitForCallbacks(1);
    const auto first = cell(0)->processedImage();
    manager->applyFilter(sepia);
    waitForCallbacks(2);
    EXPECT_EQ(editor->callbacks, (std::vector<std::string>{"filters", "filters"}));
    EXPECT_EQ(cell(0)->processedImage(), first);
}

TEST_F(EffectPipelineTest, EmptyCellsAreSkippedAndEveryPhotoIsProcessed)
{
    manager->setCollage(editortest::quarters());
    const auto second = gradientImage(30, 40);
    manager->setImage(second, std::nullopt, 2);
    manager->applyFilter(contrast);
    waitForCallbacks(1);
    EXPECT_SAME_PIXELS(cell(0)->processedImage(), filtered(photo, contrast));
    EXPECT_SAME_PIXELS(cell(2)->processedImage(), filtered(second, contrast));
    for (int empty : {1, 3}) {
        EXPECT_FALSE(cell(empty)->filter()) << empty;
        EXPECT_FALSE(cell(empty)->processedImage()) << empty;
    }
}

TEST_F(EffectPipelineTest, AFilterRunThatGivesNothingLeavesTheCellAsItWas)
{
    manager->applyOverlay(overlay);
    waitForCallbacks(1);
    const auto before = cell(0)->processedImage();
    device::setApplicationState(device::ApplicationState::Background);  // the GPU refuses
    manager->applyFilter(sepia);
    waitForCallbacks(2);
    EXPECT_EQ(editor->callbacks.back(), "filters");
    EXPECT_FALSE(cell(0)->filter());
    EXPECT_EQ(cell(0)->processedImage(), before);
    EXPECT_EQ(cell(0)->lastEffect(), KXCollageCellData::kLastEffectOverlay);
    EXPECT_EQ(shown(0), before);
}

TEST_F(EffectPipelineTest, APhotoReplacedDuringAPassKeepsWhatItsNewPhotoShows)
{
    manager->applyFilter(sepia);
    const auto replacement = gradientImage(20, 20);
    manager->setImage(replacement, std::nullopt, 0);
    waitForCallbacks(1);
    EXPECT_EQ(cell(0)->image(), replacement);
    EXPECT_FALSE(cell(0)->filter());
    EXPECT_FALSE(cell(0)->processedImage());
    EXPECT_EQ(shown(0), replacement);
}
