/*
 * Checks the earlier canvas's layout manager: photos carried across layout changes, text boxes and
 * stickers added, deleted and kept on top, the cropped custom background, layout cycling, double
 * taps and the filter and overlay passes. CanvasEffectsTest starts from a one-cell canvas holding
 * a gradient photo and compares what the cell shows with references built by running the filter
 * manager and the overlay utility directly. To change the canvas in the middle of a pass, a test
 * calls holdPasses so passes wait on a held queue, steps in before or after running them, and then
 * calls settle to drain both the held queue and the main queue. The owner's list of callback names
 * tells which passes reported.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "common/ImageUtilities.h"
#include "content/TestEffectItems.h"
#include "dispatch/Testing.h"
#include "effects/ImageFilterManager.h"
#include "legacycanvas/ImageMetadataHelper.h"
#include "legacycanvas/LegacyCanvasFixture.h"
#include "support/HeldQueue.h"
#include "support/SamePixels.h"
#include "services/Analytics.h"
#include "services/AnalyticsEvents.h"

using editortest::gradientImage;
using editortest::maxDifference;
using legacytest::LegacyCanvasTest;
using contenttest::builtInOverlay;
using contenttest::preset;
using testqueue::HeldQueue;

namespace {

// The reference for a partial intensity is the full-strength result blended with the input by that
// intensity, not a filter run at reduced strength; with intensity 0.5 each pixel lies halfway
// between the input and the full result.
std::shared_ptr<graphics::Image> filtered(const std::shared_ptr<graphics::Image>& image,
                                          const std::shared_ptr<Filter>& filter, float intensity)
{
    const auto full = ImageFilterManager().filterImage(image, filter->description(), 1.0f);
    return ImageUtilities::blendOriginalImage(image, full, intensity);
}

// Same order of arguments as filtered, so references nest, for example overlaid(filtered(photo,
// ...), ...).
std::shared_ptr<graphics::Image> overlaid(const std::shared_ptr<graphics::Image>& image,
                                          const std::shared_ptr<Overlay>& overlay, float intensity)
{
    return ImageUtilities::applyOverlay(overlay, image, intensity);
}

// When, during a pass, the test steps in: before the pass computes, or after
// it has computed but before its results reach the main queue.
enum class Moment { BeforeCompute, BeforeApply };

class CanvasEffectsTest : public LegacyCanvasTest {
protected:
    void SetUp() override
    {
        LegacyCanvasTest::SetUp();
        // Layout 0 has one cell, and setImage with no cell puts the photo in its primary cell.
        canvas = makeCanvas(0);
        canvas->setImage(photo);
    }
    // Every held pass and what it hands to the main queue, until nothing is left.
    void settle()
    {
        // A held pass can post work to the main queue and that work can queue another pass, so
        // both are run in turn until the main queue finds nothing to do.
        do
            queue->runHeld();
        while (dispatch::testing::runMainQueueUntilIdle() > 0);
    }
    void holdPasses()
    {
        // Passes on this queue wait until runHeld, which lets a test act before a pass computes or
        // between computing and applying.
        queue = std::make_shared<HeldQueue>();
        canvas->setProcessingQueue(queue);
        // Cleared so later expectations count only reports from passes started after this point.
        owner->callbacks.clear();
    }
    std::shared_ptr<const graphics::Image> shown() const { return cell(*canvas, 0)->image(); }
    LayoutCellImages images() const { return cell(*canvas, 0)->images(); }

    std::shared_ptr<graphics::Image> photo = gradientImage(64, 48);
    std::shared_ptr<Filter> sepia = preset("Original_15");
    std::shared_ptr<Filter> contrast = preset("Original_2");
    std::shared_ptr<Overlay> overlay = builtInOverlay(5);  // dark, so its blend shows
    std::shared_ptr<ImageLayoutManager> canvas;
    std::shared_ptr<HeldQueue> queue;
};

}  // namespace

TEST_F(LegacyCanvasTest, ALayoutChangeCarriesThePhotosOverInCellOrder)
{
    const auto canvas = makeCanvas(3);
    const auto first = gradientImage(40, 30);
    const auto third = gradientImage(30, 40);
    // Cell 1 is left empty, so the change from three cells to two must close the gap.
    canvas->setImage(first, cell(*canvas, 0).get());
    canvas->setImage(third, cell(*canvas, 2).get());
    const auto carried = cell(*canvas, 2)->images();

    canvas->changeToLayoutType(2);
    ASSERT_EQ(canvas->layoutGeometry()->type(), 2);
    EXPECT_FALSE(ImageMetadataHelper::sharedInstance().isSingleImage());
    EXPECT_EQ(cell(*canvas, 0)->images().originalImage, first);
    EXPECT_EQ(cell(*canvas, 1)->images().originalImage, third);
    // The carried photo keeps the work image it had in its old cell.
    EXPECT_EQ(cell(*canvas, 1)->images().workImage, carried.workImage);
    EXPECT_EQ(cell(*canvas, 1)->image(), third);
    EXPECT_EQ(cell(*canvas, 1)->superview(), canvas);
    // Both cells of layout 2 hold photos after the change.
    EXPECT_TRUE(canvas->allImageCellsPopulated());

    canvas->changeToLayoutType(0);
    // Back to one cell, the helper treats the canvas as a single photo again.
    EXPECT_TRUE(ImageMetadataHelper::sharedInstance().isSingleImage());
    ASSERT_EQ(canvas->layoutGeometry()->allLayoutCells().size(), 1u);
    EXPECT_EQ(canvas->getPrimaryImage(), first);
}

TEST_F(LegacyCanvasTest, AnUnknownLayoutOrNoGeometryLeavesTheLayoutAndItsPhotos)
{
    const auto canvas = makeCanvas(2);
    canvas->setImage(gradientImage(20, 20));
    const auto geometry = canvas->layoutGeometry();
    const auto photo = canvas->getPrimaryImage();
    ImageMetadataHelper::sharedInstance().setIsSingleImage(false);

    base::LogCapture log;
    // Type 26 is not a known layout; it is logged and, like the null geometry after it, leaves
    // geometry, photo and single-photo flag as they were.
    canvas->changeToLayoutType(26);
    canvas->setLayoutGeometry(nullptr);
    EXPECT_TRUE(log.contains("Error: unrecognized LayoutGeometryType: 26"));
    EXPECT_EQ(canvas->layoutGeometry(), geometry);
    EXPECT_EQ(canvas->getPrimaryImage(), photo);
    EXPECT_FALSE(ImageMetadataHelper::sharedInstance().isSingleImage());
    ImageMetadataHelper::sharedInstance().reset();

    const auto empty = makeCanvas(-1);
    // With no geometry there are no cells, so no cell lacks a photo and there is no primary photo.
    EXPECT_TRUE(empty->allImageCellsPopulated());  // no cell lacks a photo
    EXPECT_EQ(empty->getPrimaryImage(), nullptr);
    EXPECT_TRUE(log.contains("Error: cannot get image; no cell identifier specified and unable to find a valid "
                             "primary cell."));
}

TEST_F(LegacyCanvasTest, TextBoxesAndStickersComeSelectedAtTheirPlacesAndStayOnTop)
{
    services::Analytics::shared().reset();
    // Reset and a new session make the logged events only those of this test: two stickers and one
    // text box, in the order added.
    services::Analytics::shared().startSession("legacy-canvas-test");
    const auto canvas = makeCanvas(1);
    const auto sticker = [&] {
        canvas->addStickerWithImage(gradientImage(40, 40), {});
        return canvas->overlayStickers().back();
    };
    const auto first = sticker();
    const auto box = canvas->addTextField();
    EXPECT_TRUE(box->isSelected());
    const auto second = sticker();
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ(canvas->overlayTextFields(), std::vector<std::shared_ptr<CustomTextField>>{box});
    EXPECT_EQ(canvas->overlayStickers(), (std::vector<std::shared_ptr<CustomImageView>>{first, second}));
    // A new text box takes this fixed frame and a new sticker this centre.
    EXPECT_EQ(box->frame(), base::Rect(25, 100, 270, 55));
    EXPECT_EQ(second->center(), (base::Point{150, 150}));
    EXPECT_EQ(box->superview(), canvas);
    EXPECT_EQ(second->superview(), canvas);
    EXPECT_EQ(box->canvas(), canvas);
    EXPECT_EQ(second->canvas(), canvas);
    EXPECT_EQ(box->delegate(), canvas);
    EXPECT_EQ(second->delegate(), canvas);
    EXPECT_TRUE(canvas->clipsToBounds());
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().textUsed());
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().stickerAdded());
    EXPECT_EQ(servicestest::loggedEventNames(), (std::vector<std::string>{"sticker_added", "text", "sticker_added"}));

    // Whatever changes the photos, the text boxes and then the stickers end on top.
    const std::vector<std::shared_ptr<ui::View>> onTop{box, first, second};
    const auto topThree = [&] {
        const auto& views = canvas->subviews();
        return std::vector<std::shared_ptr<ui::View>>(views.end() - 3, views.end());
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"photo", [&] { canvas->setImage(gradientImage(30, 30)); }},
        {"cropped photo", [&] { canvas->setCroppedPrimaryImage(gradientImage(20, 20)); }},
        {"layout", [&] { canvas->changeToLayoutType(2); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Moving the box to the front first disturbs the order, so each check shows that the
        // change itself puts text boxes and then stickers back on top.
        canvas->bringSubviewToFront(box.get());
        change();
        EXPECT_EQ(topThree(), onTop);
    }
}

TEST_F(LegacyCanvasTest, DeletedAndRemovedItemsLeaveTheCanvasAndTheirLists)
{
    const auto canvas = makeCanvas(0);
    const auto firstBox = canvas->addTextField();
    const auto secondBox = canvas->addTextField();
    // The delete button takes the selected item away.
    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    // Only the second box was selected, so only it is deleted.
    EXPECT_EQ(canvas->overlayTextFields(), std::vector<std::shared_ptr<CustomTextField>>{firstBox});
    EXPECT_EQ(secondBox->superview(), nullptr);
    canvas->addStickerWithImage(gradientImage(40, 40), {});
    canvas->addStickerWithImage(gradientImage(40, 40), {});
    const auto stickers = canvas->overlayStickers();
    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    // The second sticker was the selected one and is the one taken away; the remaining text box is
    // untouched.
    EXPECT_EQ(canvas->overlayStickers(), std::vector<std::shared_ptr<CustomImageView>>{stickers[0]});
    EXPECT_EQ(stickers[1]->superview(), nullptr);
    EXPECT_EQ(firstBox->superview(), canvas);

    canvas->removeTextFields();
    canvas->removeStickers();
    EXPECT_TRUE(canvas->overlayTextFields().empty());
    EXPECT_TRUE(canvas->overlayStickers().empty());
    EXPECT_EQ(firstBox->superview(), nullptr);
    EXPECT_EQ(stickers[0]->superview(), nullptr);
}

TEST_F(LegacyCanvasTest, ACustomBackgroundIsTheCentredSquareOfTheImage)
{
    const auto canvas = makeCanvas(1);
    const auto wide = gradientImage(60, 40);
    canvas->setCustomBackground(wide);
    const auto square = canvas->background();
    ASSERT_TRUE(square && square->bitmap());
    // A 60 by 40 image is cut to 40 by 40, taking (60 − 40) / 2 = 10 columns off each side, hence
    // the x + 10 below.
    EXPECT_EQ(square->pixelWidth(), 40);
    EXPECT_EQ(square->pixelHeight(), 40);
    for (const int x : {0, 39}) {
        const std::uint8_t* cut = square->bitmap()->pixel(x, 20);
        const std::uint8_t* source = wide->bitmap()->pixel(x + 10, 20);
        // Only the first channel is compared, within 1 for rounding.
        EXPECT_NEAR(cut[0], source[0], 1) << x;
    }
    const auto shown = std::dynamic_pointer_cast<ui::ImageView>(canvas->subviews().front());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->image(), square);
}

TEST_F(LegacyCanvasTest, CyclingGoesThroughTheFirstFiveLayoutsOnly)
{
    const auto canvas = makeCanvas(0);
    // The cycle runs 0, 2, 1, 3, 4 and back to 0; types 7 and 25 lie outside it and stay as they
    // are.
    const std::pair<int, int> steps[] = {{0, 2}, {2, 1}, {1, 3}, {3, 4}, {4, 0}, {7, 7}, {25, 25}};
    for (const auto& [from, to] : steps) {
        canvas->changeToLayoutType(from);
        canvas->cycleToNextLayoutType();
        EXPECT_EQ(canvas->layoutGeometry()->type(), to) << from;
    }
}

TEST_F(LegacyCanvasTest, ADoubleTapOnACellAsksTheOwnerForItsPhoto)
{
    const auto canvas = makeCanvas(1);
    const auto second = cell(*canvas, 1);
    // Two taps at a point inside the second cell make one request, naming that cell.
    ASSERT_TRUE(ui::testing::tap(*second, {100, 50}, 2));
    ASSERT_EQ(owner->requests.size(), 1u);
    EXPECT_EQ(owner->requests.front(), second.get());
}

TEST_F(CanvasEffectsTest, ReapplyingTheFilterAtAnotherIntensityKeepsTheOverlayUnderIt)
{
    // The user's own placing of the photo survives the passes.
    const auto turned = base::AffineTransform::makeRotation(0.3);
    // A rotation the user gave the photo must come through every pass unchanged.
    cell(*canvas, 0)->managedImageView()->setTransform(turned);

    canvas->applyFilter(sepia, 1.0f, true);
    canvas->applyOverlay(overlay, 0.7f);
    waitForCallbacks(2);
    EXPECT_SAME_PIXELS(shown(), overlaid(filtered(photo, sepia, 1.0f), overlay, 0.7f));

    // A second pass that is not a new choice refilters at 0.5 over the photo with its overlay, so
    // the overlay stays under the filter rather than over it.
    canvas->applyFilter(sepia, 0.5f, false);
    waitForCallbacks(3);
    // Each call reports once: filter, overlay, then the refilter.
    EXPECT_EQ(owner->callbacks, (std::vector<std::string>{"filters", "overlays", "filters"}));
    const auto base = overlaid(photo, overlay, 0.7f);
    EXPECT_SAME_PIXELS(shown(), filtered(base, sepia, 0.5f));
    EXPECT_EQ(images().topImage, shown());
    EXPECT_EQ(images().lastProcessedImage, shown());
    EXPECT_EQ(cell(*canvas, 0)->managedImageView()->transform(), turned);
}

TEST_F(CanvasEffectsTest, AResetThenAnotherChoiceDoesNotStackTheEffect)
{
    canvas->applyFilter(sepia, 1.0f, true);
    canvas->applyOverlay(overlay, 1.0f);
    // Three reports so far: filter, overlay and the overlay's reset.
    canvas->resetOverlay();
    waitForCallbacks(3);
    EXPECT_SAME_PIXELS(shown(), filtered(photo, sepia, 1.0f));

    // The same filter again, not new: still once, on the photo.
    canvas->applyFilter(sepia, 1.0f, false);
    waitForCallbacks(4);
    EXPECT_SAME_PIXELS(shown(), filtered(photo, sepia, 1.0f));

    canvas->reset();
    canvas->applyFilter(contrast, 1.0f, true);
    waitForCallbacks(5);
    EXPECT_SAME_PIXELS(shown(), filtered(photo, contrast, 1.0f));

    canvas->applyOverlay(overlay, 1.0f);
    canvas->resetFilter();
    // Seven reports in all; the last is for the overlay, and the result is the plain photo with
    // the overlay.
    waitForCallbacks(7);
    EXPECT_SAME_PIXELS(shown(), overlaid(photo, overlay, 1.0f));
    EXPECT_EQ(owner->callbacks.back(), "overlays");
}

TEST_F(CanvasEffectsTest, AFilterRunThatGivesNothingLeavesTheCellAsItWas)
{
    const auto before = images();
    // With the application inactive the pass gives no image, and the cell must keep its photo and
    // have no filtered images.
    device::setApplicationState(device::ApplicationState::Inactive);  // the GPU refuses
    canvas->applyFilter(sepia, 1.0f, true);
    waitForCallbacks(1);
    EXPECT_EQ(shown(), photo);
    EXPECT_EQ(images().workImage, before.workImage);
    EXPECT_EQ(images().topImage, nullptr);
    EXPECT_EQ(images().filteredImageMaxIntensity, nullptr);
}

TEST_F(CanvasEffectsTest, AFilterRequestWithoutPhotosStillEndsWithItsReport)
{
    // Layout 7 starts with empty cells; the pass still reports once.
    const auto empty = makeCanvas(7);
    empty->applyFilter(sepia, 1.0f, true);
    waitForCallbacks(1);
    EXPECT_EQ(owner->callbacks, std::vector<std::string>{"filters"});
}

TEST_F(CanvasEffectsTest, ALayoutChangeDuringAPassShowsItsResultInTheNewLayout)
{
    // Each moment is tried in turn: the layout changes before the pass computes, or after it
    // computes but before its result is applied.
    for (const Moment moment : {Moment::BeforeCompute, Moment::BeforeApply}) {
        SCOPED_TRACE(int(moment));
        canvas->changeToLayoutType(0);
        canvas->setImage(photo);
        holdPasses();
        canvas->applyFilter(sepia, 1.0f, true);
        if (moment == Moment::BeforeApply)
            queue->runHeld();
        canvas->changeToLayoutType(3);
        settle();
        EXPECT_EQ(owner->callbacks, std::vector<std::string>{"filters"});
        const auto now = cell(*canvas, 0);
        EXPECT_EQ(now->images().originalImage, photo);
        // Whichever the moment, the filtered result ends in cell 0 of the new layout, over the
        // same original photo.
        EXPECT_SAME_PIXELS(now->image(), filtered(photo, sepia, 1.0f));
        EXPECT_EQ(now->images().topImage, now->image());
    }
}

TEST_F(CanvasEffectsTest, ANewPhotoDuringAPassStaysPlainAndKeepsItsPlace)
{
    const auto another = gradientImage(48, 64);
    for (const Moment moment : {Moment::BeforeCompute, Moment::BeforeApply}) {
        SCOPED_TRACE(int(moment));
        canvas->setImage(photo);
        holdPasses();
        canvas->applyFilter(sepia, 1.0f, true);
        if (moment == Moment::BeforeApply)
            queue->runHeld();
        // A new photo replaces the one the pass is working on, so its result must not be shown;
        // the pass still reports once.
        canvas->setImage(another);
        settle();
        EXPECT_EQ(owner->callbacks, std::vector<std::string>{"filters"});
        EXPECT_EQ(images().originalImage, another);
        EXPECT_EQ(images().workImage, another);
        EXPECT_EQ(images().topImage, nullptr);
        EXPECT_EQ(images().filteredImageMaxIntensity, nullptr);
        EXPECT_EQ(shown(), another);
    }
}

TEST_F(CanvasEffectsTest, AFilterPassOvertakenAtAnotherIntensityChangesNothingAndIsNotReported)
{
    struct Case {
        Moment overtaken;
        float second;
        std::vector<std::string> callbacks;
    } cases[] = {
        {Moment::BeforeCompute, 0.8f, {"filters"}},
        {Moment::BeforeApply, 0.8f, {"filters"}},
        {Moment::BeforeApply, 0.5f, {"filters", "filters"}},  // the same intensity overtakes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        canvas->setImage(photo);
        holdPasses();
        canvas->applyFilter(sepia, 0.5f, true);
        if (c.overtaken == Moment::BeforeApply)
            queue->runHeld();
        canvas->applyFilter(contrast, c.second, true);
        settle();
        EXPECT_EQ(owner->callbacks, c.callbacks);
        // Whatever happened to the first pass, the cell shows the contrast filter at the second
        // intensity over the plain photo.
        EXPECT_SAME_PIXELS(shown(), filtered(photo, contrast, c.second));
    }
}

TEST_F(CanvasEffectsTest, TheSnapshotThumbIsOfThePhotoWithoutItsEffects)
{
    const base::Color teal = base::Color::rgb255(40, 160, 150);
    canvas->setImage(solidImage(90, 60, teal));
    canvas->applyFilter(sepia, 1.0f, true);
    waitForCallbacks(1);
    const auto thumb = canvas->getSnapshotThumb();
    ASSERT_TRUE(thumb);
    // The thumb is 70 by 70, and its centre matches the plain teal within 2/255 per channel even
    // though sepia was applied.
    EXPECT_EQ(thumb->size(), (base::Size{70, 70}));
    const base::Color centre = ui::testing::colorAt(*thumb, {35, 35});
    EXPECT_NEAR(centre.red, teal.red, 2 / 255.0);
    EXPECT_NEAR(centre.green, teal.green, 2 / 255.0);
    EXPECT_NEAR(centre.blue, teal.blue, 2 / 255.0);
}
