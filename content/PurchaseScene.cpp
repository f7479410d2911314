#include "content/PurchaseScene.h"

#include "common/KXColorCommon.h"
#include "common/KXHeaderView.h"
#include "content/PurchaseViewController.h"
#include "ui/Screen.h"

std::shared_ptr<ui::View> loadPurchaseScene(PurchaseViewController& controller)
{
    auto view = ui::View::create(ui::Screen::bounds());
    view->setBackgroundColor(KXColorCommon::kadrixDarkColor());
    // Under the header from the start: the page controller embedded in it takes its size from it.
    const double header = KXHeaderView::barHeight();
    auto container = ui::View::create(
        base::Rect(0, header, view->bounds().width(), view->bounds().height() - header));
    view->addSubview(container);
    controller.purchaseContainer = container;
    return view;
}
