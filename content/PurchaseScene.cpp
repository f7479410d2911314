#include "content/PurchaseScene.h"

#include "common/KXColorCommon.h"
#include "content/PurchaseViewController.h"
#include "ui/Screen.h"

std::shared_ptr<ui::View> loadPurchaseScene(PurchaseViewController& controller)
{
    auto view = ui::View::create(ui::Screen::bounds());
    view->setBackgroundColor(KXColorCommon::kadrixDarkColor());
    auto container = ui::View::create(view->bounds());
    view->addSubview(container);
    controller.purchaseContainer = container;
    return view;
}
