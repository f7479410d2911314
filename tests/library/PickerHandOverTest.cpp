/*
 * Tests how the library picker hands a chosen image on: to the pushed editor, to a modal delegate,
 * from a scripted camera, from an image passed in directly, and, before system 8, through the
 * older assets library. Each test opens the picker on a fixture library with an added large photo
 * that is stored 1600 x 1200 and shown turned right. It waits with settleUntil or advances the
 * test clock, then checks that the handed image is upright, has the expected size and carries the
 * right kind of identifier. TearDown clears the static camera source so one test's camera cannot
 * reach the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/KXSizeCommon.h"
#include "dispatch/Testing.h"
#include "library/AssetCollectionCell.h"
#include "library/PickerFixture.h"
#include "systemui/ImagePickerController.h"
#include "ui/ProgressHUD.h"

using pickertest::EditorProbe;
using pickertest::PickerTest;
namespace t = ui::testing;

namespace {

// The newest photo of the library: 1600 x 1200 stored, shown turned right (1200 x 1600).
void makeLibraryWithLargePhoto(const std::filesystem::path& root)
{
    photostest::makeFixtureLibrary(root);
    photostest::writeFile(root / "Large.jpg", photostest::quadrantJpeg(1600, 1200, 6), 1);
}

// Records every chosen image with its identifier and counts dismiss requests, so a test can check
// that the delegate is told exactly once.
class DelegateProbe : public KXLibraryViewControllerDelegate {
public:
    void libraryDidChooseImage(KXLibraryViewController&, const std::shared_ptr<graphics::Image>& image,
                               const std::optional<LibraryIdentifier>& identifier) override
    {
        chosen.emplace_back(image, identifier);
    }
    void libraryWantsDismiss(KXLibraryViewController&) override { ++dismissals; }

    std::vector<std::pair<std::shared_ptr<graphics::Image>, std::optional<LibraryIdentifier>>> chosen;
    int dismissals = 0;
};

// A camera that answers as soon as it shows, with a picture or without one.
class ScriptedCamera : public ui::ImagePickerSource {
public:
    explicit ScriptedCamera(std::shared_ptr<graphics::Image> photo) : photo_(std::move(photo)) {}
    bool isAvailable() const override { return true; }
    // Finishes picking from inside start, so the picker gets its result right away; with a null
    // photo the result says image type but holds no image, which the empty-camera test relies on.
    void start(ui::ImagePickerController& picker) override
    {
        // Counted so tests can check the camera was started exactly once.
        ++starts;
        picker.finishPicking({ui::kMediaTypeImage, photo_});
    }
    int starts = 0;

private:
    std::shared_ptr<graphics::Image> photo_;
};

std::string localIdentifierOf(const std::optional<LibraryIdentifier>& identifier)
{
    // Returns the string alternative only; an absent identifier or an AssetURL gives an empty
    // string, so a comparison fails instead of throwing.
    const auto* text = identifier ? std::get_if<std::string>(&*identifier) : nullptr;
    return text ? *text : std::string();
}

class PickerHandOverTest : public PickerTest {
protected:
    void TearDown() override
    {
        // setSource is static, so a camera left installed would unhide the camera button in later
        // tests, which expect it hidden with no source.
        ui::ImagePickerController::setSource(ui::ImagePickerSourceType::Camera, nullptr);
        PickerTest::TearDown();
    }

    void openWithLargePhoto(const std::function<void(KXLibraryViewController&)>& prepare = {})
    {
        open("iphone6", makeLibraryWithLargePhoto, prepare);
        // Waits until the item list holds the fixture assets plus the added photo, so the first
        // grid cell is that photo before any tap.
        ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == photostest::kFixtureAssetCount + 1; }));
    }

    void tapFirstPhoto()
    {
        const auto grid = picker->assetsCollectionView.lock();
        // Lays out first so a cell exists under (30, 30) when the tap is hit-tested.
        grid->layoutIfNeeded();
        ASSERT_TRUE(t::tap(*grid, base::Point(30, 30)));
    }

    // The image is upright and its top left shows the stored bottom left (blue), as a right turn does.
    static void expectUprightTurnedPhoto(const graphics::Image& image, int width, int height)
    {
        EXPECT_EQ(image.orientation(), graphics::Orientation::Up);
        EXPECT_EQ(image.pixelWidth(), width);
        EXPECT_EQ(image.pixelHeight(), height);
        // Samples just inside opposite corners, where a right turn puts the stored bottom left
        // (blue) top left and green bottom right.
        EXPECT_TRUE(photostest::near(photostest::pixelAt(image, 2, 2), photostest::kBlue));
        EXPECT_TRUE(photostest::near(photostest::pixelAt(image, width - 3, height - 3), photostest::kGreen));
    }
};

}  // namespace

TEST_F(PickerHandOverTest, FirstScreenHandsTheChosenPhotoToTheEditor)
{
    openWithLargePhoto();
    const std::string identifier = picker->phLocalItems.front()->localIdentifier();
    tapFirstPhoto();
    ASSERT_TRUE(settleUntil([&] { return editor() && editor()->image; }));
    // With side 750 the turned 1200 x 1600 image fits its long side to 750, so width is lround(750
    // * 1200 / 1600) = lround(562.5) = 563.
    const double side = KXSizeCommon::editorImageSize();  // 750
    expectUprightTurnedPhoto(*editor()->image, int(std::lround(side * 1200 / 1600)), int(side));
    EXPECT_EQ(localIdentifierOf(editor()->identifier), identifier);
    EXPECT_EQ(editor()->images, 1);
    EXPECT_EQ(events("library_image_chosen").size(), 1u);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    // After the hand-over the picker keeps no selection and marks the library to reload when it
    // shows again.
    EXPECT_FALSE(picker->selectedImage);
    EXPECT_FALSE(picker->selectedImageIdentifier);
    EXPECT_TRUE(picker->needsLibraryRefresh);

    // Back from the editor the library loads again.
    navigation->popViewController(false);
    // Lets the pop finish and the picker reappear, which is when the pending refresh runs and
    // clears the flag.
    t::advance(0.5);
    EXPECT_EQ(navigation->topViewController(), picker);
    EXPECT_FALSE(picker->needsLibraryRefresh);
}

TEST_F(PickerHandOverTest, ModalPickerTellsItsDelegateOnce)
{
    const auto probe = std::make_shared<DelegateProbe>();
    openWithLargePhoto([&](KXLibraryViewController& p) {
        p.isModal = true;
        p.delegate = probe;
    });
    tapFirstPhoto();
    ASSERT_TRUE(settleUntil([&] { return !probe->chosen.empty(); }));
    // Waits a further second so that a repeated delegate call would be counted before the size is
    // checked.
    t::advance(1);
    ASSERT_EQ(probe->chosen.size(), 1u);
    const double side = KXSizeCommon::editorImageSize();
    expectUprightTurnedPhoto(*probe->chosen[0].first, int(std::lround(side * 1200 / 1600)), int(side));
    EXPECT_EQ(localIdentifierOf(probe->chosen[0].second), picker->phLocalItems.front()->localIdentifier());
    // In modal mode no editor is pushed; the picker stays on top.
    EXPECT_EQ(navigation->topViewController(), picker);

    // In modal mode the header's left button asks the delegate to dismiss instead of popping the
    // picker.
    const auto left = picker->headerViewKX->leftButton();
    ASSERT_TRUE(t::tap(*left, left->bounds().center()));
    t::advance(0.5);
    EXPECT_EQ(probe->dismissals, 1);
    EXPECT_EQ(navigation->topViewController(), picker);
}

TEST_F(PickerHandOverTest, CameraPhotoIsSavedAndHandedOverUpright)
{
    // Stored 60 x 40 with a right turn, so the upright result checked below is 40 x 60.
    const auto camera = std::make_shared<ScriptedCamera>(photostest::quadrantImage(60, 40, graphics::Orientation::Right));
    ui::ImagePickerController::setSource(ui::ImagePickerSourceType::Camera, camera);
    openWithLargePhoto();
    EXPECT_FALSE(picker->cameraButton.lock()->isHidden());
    // Counted before so the camera photo is shown to be saved to the store.
    const std::size_t before = store->assets().size();
    picker->cameraTap();
    ASSERT_TRUE(settleUntil([&] { return editor() && editor()->image; }));
    EXPECT_EQ(camera->starts, 1);
    expectUprightTurnedPhoto(*editor()->image, 40, 60);
    ASSERT_EQ(store->assets().size(), before + 1);
    // Fetching by the editor's identifier proves that the identifier names the newly saved asset.
    const auto saved = photos::Asset::fetchAssetsWithLocalIdentifiers({localIdentifierOf(editor()->identifier)}, nullptr);
    EXPECT_EQ(saved.count(), 1u);
    EXPECT_EQ(events("camera_image_chosen").size(), 1u);
    EXPECT_FALSE(picker->activeImagePicker);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
}

TEST_F(PickerHandOverTest, CameraWithoutAPictureOrWithoutASourceDoesNothing)
{
    openWithLargePhoto();
    // Without a camera source the button is hidden, and cameraTap presents nothing.
    EXPECT_TRUE(picker->cameraButton.lock()->isHidden());
    picker->cameraTap();
    t::advance(1);
    EXPECT_FALSE(picker->presentedViewController());
    EXPECT_FALSE(picker->activeImagePicker);

    const auto camera = std::make_shared<ScriptedCamera>(nullptr);
    ui::ImagePickerController::setSource(ui::ImagePickerSourceType::Camera, camera);
    const std::size_t before = store->assets().size();
    picker->cameraTap();
    t::advance(1);
    // Drains queued main-queue work between clock advances so any late completion from the empty
    // result runs before the checks.
    dispatch::testing::runMainQueueUntilIdle();
    t::advance(1);
    EXPECT_EQ(camera->starts, 1);
    EXPECT_FALSE(picker->presentedViewController());
    EXPECT_FALSE(picker->activeImagePicker);
    EXPECT_EQ(store->assets().size(), before);
    EXPECT_EQ(navigation->topViewController(), picker);
    EXPECT_TRUE(events("camera_image_chosen").empty());
}

TEST_F(PickerHandOverTest, ImageFromElsewhereGoesWithoutIdentifier)
{
    openWithLargePhoto();
    // An in-memory image has no backing asset, so the editor receives it without an identifier.
    picker->openImage(photostest::quadrantImage(60, 40, graphics::Orientation::Right));
    t::advance(1);
    ASSERT_TRUE(editor());
    expectUprightTurnedPhoto(*editor()->image, 40, 60);
    EXPECT_FALSE(editor()->identifier);
}

TEST_F(PickerHandOverTest, BeforeSystem8TheAssetsLibraryFillsTheGridAndHandsOverAddresses)
{
    // A version below 8 takes the assets-library path, which fills items with AssetURLs instead of
    // phLocalItems.
    systemVersion = 7.1;
    open("iphone6", makeLibraryWithLargePhoto);
    // The camera roll first, then the albums; the roll's photos, its last first.
    ASSERT_TRUE(settleUntil([&] { return !picker->items.empty(); }));
    ASSERT_EQ(picker->albums.size(), 3u);
    EXPECT_EQ(picker->albums[0].at("TYPE").toInteger(), 16);
    EXPECT_EQ(picker->albums[0], *picker->selectedAlbum);
    EXPECT_EQ(picker->items.size(), std::size_t(photostest::kFixtureAssetCount));  // the video is left out
    EXPECT_EQ(gridCount(), picker->items.size());
    const auto grid = picker->assetsCollectionView.lock();
    // Waits for the first cell's thumbnail, laying out on each check because cells exist only
    // after layout.
    EXPECT_TRUE(settleUntil([&] {
        grid->layoutIfNeeded();
        const auto first = std::static_pointer_cast<AssetCollectionCell>(
            grid->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
        return first && first->assetImageView.lock()->image();
    }));

    const photos::AssetURL address = picker->items.front();
    tapFirstPhoto();
    ASSERT_TRUE(settleUntil([&] { return editor() && editor()->image; }));
    const double side = KXSizeCommon::editorImageSize();
    expectUprightTurnedPhoto(*editor()->image, int(std::lround(side * 1200 / 1600)), int(side));
    ASSERT_TRUE(editor()->identifier);
    // On this path the identifier holds the AssetURL alternative, and no library_image_chosen
    // event is logged.
    EXPECT_EQ(std::get<photos::AssetURL>(*editor()->identifier), address);
    EXPECT_TRUE(events("library_image_chosen").empty());
}
