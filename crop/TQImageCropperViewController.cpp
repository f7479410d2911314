#include "crop/TQImageCropperViewController.h"

#include "common/KXSizeCommon.h"
#include "crop/TQImageCropperView.h"
#include "foundation/Bundle.h"
#include "ui/Button.h"

namespace {

constexpr double kButtonTop = 16;
constexpr double kButtonHeight = 44;
// Wide enough for "Cancel" and "Done" at the buttons' font, 16 points from the sides.
constexpr double kButtonWidth = 70;
constexpr double kButtonMargin = 16;

// The aspect chooser's buttons in order, then its cancel button.
const std::pair<const char*, base::Size> kRatios[] = {
    {"Square", {1, 1}}, {"3 x 2", {3, 2}}, {"4 x 3", {4, 3}}, {"16 x 9", {16, 9}}};

}  // namespace

std::shared_ptr<TQImageCropperViewController> TQImageCropperViewController::create()
{
    return std::shared_ptr<TQImageCropperViewController>(new TQImageCropperViewController());
}

std::shared_ptr<TQImageCropperViewController> TQImageCropperViewController::initWithImage(
    std::shared_ptr<graphics::Image> image)
{
    auto controller = create();
    controller->setImage(std::move(image));
    return controller;
}

void TQImageCropperViewController::setImage(std::shared_ptr<graphics::Image> image)
{
    image_ = std::move(image);
    if (imageCropperView_)
        buildCropView();
}

void TQImageCropperViewController::viewDidLoad()
{
    view()->setBackgroundColor(base::Color::black());
    setTitle(foundation::localized("Crop Photo"));
    buildCropView();
    const double width = KXSizeCommon::screenWidth();
    addButton({width - kButtonMargin - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight}, "Done",
              &TQImageCropperViewController::doneAction);
    addButton({kButtonMargin, kButtonTop, kButtonWidth, kButtonHeight}, foundation::localized("Cancel"),
              &TQImageCropperViewController::cancelAction);
}

void TQImageCropperViewController::buildCropView()
{
    if (imageCropperView_)
        imageCropperView_->removeFromSuperview();
    imageCropperView_ = TQImageCropperView::create(image_);
    base::Rect frame = imageCropperView_->frame();
    frame.origin.y = kCropViewTop;
    imageCropperView_->setFrame(frame);
    view()->insertSubview(imageCropperView_, 0);
}

void TQImageCropperViewController::addButton(const base::Rect& frame, const std::string& title,
                                             void (TQImageCropperViewController::*action)())
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(base::Color::white());
    std::weak_ptr<TQImageCropperViewController> weak =
        std::static_pointer_cast<TQImageCropperViewController>(sharedController());
    button->addTarget(ui::ControlEventTouchUpInside, [weak, action](ui::Control&) {
        if (const auto self = weak.lock())
            ((*self).*action)();
    });
    view()->addSubview(button);
}

void TQImageCropperViewController::doneAction()
{
    if (doneHandler_ && imageCropperView_)
        doneHandler_(imageCropperView_->editedImage(), imageCropperView_->cropRect());
}

void TQImageCropperViewController::cancelAction()
{
    if (cancelHandler_)
        cancelHandler_();
}

void TQImageCropperViewController::constrainAction()
{
    std::vector<std::string> titles;
    for (const auto& [key, ratio] : kRatios)
        titles.push_back(foundation::localized(key));
    const auto sheet = ui::ActionSheet::create(
        std::nullopt, std::static_pointer_cast<TQImageCropperViewController>(sharedController()),
        foundation::localized("Cancel"), std::nullopt, titles);
    sheet->showInView(*view());
}

void TQImageCropperViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex)
{
    if (buttonIndex < 0 || buttonIndex >= int(std::size(kRatios)) || !imageCropperView_)
        return;
    imageCropperView_->setConstrain(kRatios[buttonIndex].second);
}
