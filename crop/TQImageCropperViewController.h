#pragma once

#include <memory>

#include "editor/KXCropScreen.h"
#include "ui/ActionSheet.h"
#include "ui/ViewController.h"

class TQImageCropperView;

// The crop screen: the crop view under a Cancel and a Done button. Done hands
// the cropped image and the crop rectangle to the done handler, Cancel calls
// the cancel handler; the presenter dismisses the screen. The aspect chooser
// fits the crop rectangle to a ratio.
class TQImageCropperViewController : public ui::ViewController,
                                     public KXCropScreen,
                                     public ui::ActionSheetDelegate {
public:
    static std::shared_ptr<TQImageCropperViewController> create();
    static std::shared_ptr<TQImageCropperViewController> initWithImage(std::shared_ptr<graphics::Image> image);

    void setImage(std::shared_ptr<graphics::Image> image) override;
    void setDoneHandler(DoneHandler handler) override { doneHandler_ = std::move(handler); }
    void setCancelHandler(CancelHandler handler) override { cancelHandler_ = std::move(handler); }

    void viewDidLoad() override;
    void doneAction();
    void cancelAction();
    void constrainAction();
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

    // None before the view has loaded.
    const std::shared_ptr<TQImageCropperView>& imageCropperView() const { return imageCropperView_; }

    static constexpr double kCropViewTop = 80;

private:
    TQImageCropperViewController() = default;
    void buildCropView();
    void addButton(const base::Rect& frame, const std::string& title, void (TQImageCropperViewController::*action)());

    std::shared_ptr<graphics::Image> image_;
    DoneHandler doneHandler_;
    CancelHandler cancelHandler_;
    std::shared_ptr<TQImageCropperView> imageCropperView_;
};
