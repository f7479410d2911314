/*
 * Builds the picker's view in code, sized to the screen. A flow-layout grid lies over three
 * centred message views, and a round camera button sits above the grid at the bottom right. The
 * new views are handed to the controller's outlets, which hold them only weakly. The cell nibs are
 * registered before the first scene is made.
 */
#include "library/LibraryScene.h"

#include <mutex>

#include "common/KXColorCommon.h"
#include "graphics/NamedImages.h"
#include "library/AlbumTableViewCell.h"
#include "library/AssetCollectionCell.h"
#include "library/KXLibraryViewController.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Screen.h"

namespace {

// The gap in points between grid items and between grid rows.
constexpr double kGridSpacing = 5;
constexpr double kCameraButtonSide = 56;
// For example, on a 375×667 screen the button's frame starts at (303, 595).
constexpr double kCameraButtonMargin = 16;

void registerCellNibs()
{
    // Registration runs once per process, however often a scene is loaded.
    static std::once_flag once;
    std::call_once(once, [] {
        AssetCollectionCell::registerNib();
        AlbumTableViewCell::registerNib();
    });
}

std::shared_ptr<ui::Label> messageLabel(const base::Rect& frame)
{
    auto label = ui::Label::create(frame);
    // Zero lines lets a message wrap to as many lines as it needs.
    label->setNumberOfLines(0);
    label->setTextAlignment(graphics::TextAlignment::Center);
    return label;
}

std::shared_ptr<ui::Button> makeCameraButton(KXLibraryViewController& controller, const base::Size& screen)
{
    auto button = ui::Button::create(
        ui::ButtonType::Custom,
        base::Rect(screen.width - kCameraButtonSide - kCameraButtonMargin,
                   screen.height - kCameraButtonSide - kCameraButtonMargin, kCameraButtonSide, kCameraButtonSide));
    button->setBackgroundColor(KXColorCommon::kadrixRed());
    // A radius of half the side turns the square button into a circle.
    button->layer()->setCornerRadius(kCameraButtonSide / 2);
    button->setImage(graphics::imageNamed("Camera Icon"));
    // Without a capture device the button would do nothing: it stays hidden.
    button->setHidden(!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
    // The button's action holds the controller weakly, so the view does not keep the controller
    // alive. The cast requires the controller to be owned by a shared_ptr.
    std::weak_ptr<KXLibraryViewController> weak =
        std::static_pointer_cast<KXLibraryViewController>(controller.sharedController());
    button->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (const auto self = weak.lock())
            self->cameraTap();
    });
    return button;
}

}  // namespace

std::shared_ptr<ui::View> loadLibraryScene(KXLibraryViewController& controller)
{
    registerCellNibs();
    const base::Size screen = ui::Screen::bounds().size;
    auto view = ui::View::create(base::Rect({0, 0}, screen));

    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setMinimumInteritemSpacing(kGridSpacing);
    layout->setMinimumLineSpacing(kGridSpacing);
    auto grid = ui::CollectionView::create(view->bounds(), layout);

    // The message views stack around the screen's middle. For example, with a height of 667 the
    // centre is 333.5, the 80-point image starts at 193.5, the top label at 283.5 and the bottom
    // label at 333.5.
    const double centreY = screen.height / 2;
    auto image = ui::ImageView::create(base::Rect(screen.width / 2 - 40, centreY - 140, 80, 80));
    auto top = messageLabel(base::Rect(0, centreY - 50, screen.width, 50));
    auto bottom = messageLabel(base::Rect(0, centreY, screen.width, 100));
    for (const auto& message : {std::static_pointer_cast<ui::View>(image), std::static_pointer_cast<ui::View>(top),
                                std::static_pointer_cast<ui::View>(bottom)})
        view->addSubview(message);
    // The messages are added before the grid, so they lie beneath it in drawing order.
    view->addSubview(grid);
    auto camera = makeCameraButton(controller, screen);
    // Added last, the camera button draws above the grid.
    view->addSubview(camera);

    controller.assetsCollectionView = grid;
    controller.backMessageImage = image;
    controller.backMessageTopLabel = top;
    controller.backMessageBottomLabel = bottom;
    controller.cameraButton = camera;
    return view;
}
