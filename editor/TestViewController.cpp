/*
 * Builds a debug screen that shows one image. loadScene creates the view and keeps the image view
 * only weakly. viewDidAppear puts the weakly held img into it, and back pops the navigation stack.
 */
#include "editor/TestViewController.h"

#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

std::shared_ptr<TestViewController> TestViewController::create()
{
    return std::shared_ptr<TestViewController>(new TestViewController());
}

std::shared_ptr<ui::View> TestViewController::loadScene(TestViewController& controller)
{
    auto view = ui::View::create(ui::Screen::bounds());
    auto image = ui::ImageView::create(view->bounds());
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    view->addSubview(image);
    auto back = ui::Button::create(ui::ButtonType::System, {10, 20, 60, 44});
    back->setTitle("Back", ui::ControlStateNormal);
    // The button's closure holds the controller weakly, so the view does not keep its controller
    // alive.
    const std::weak_ptr<TestViewController> weak =
        std::static_pointer_cast<TestViewController>(controller.sharedController());
    back->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (const auto self = weak.lock())
            self->back();
    });
    view->addSubview(back);
    controller.imgView = image;
    return view;
}

void TestViewController::viewDidAppear(bool)
{
    // img is weak, so the image must stay owned elsewhere until the screen appears.
    if (const auto image = imgView.lock())
        image->setImage(img.lock());
}

void TestViewController::back()
{
    if (const auto navigation = navigationController())
        navigation->popViewController(true);
}
