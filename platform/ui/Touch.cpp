#include "ui/Touch.h"

#include "ui/View.h"

namespace ui {

base::Point Touch::locationInView(const View* view) const
{
    return view ? view->convertPointFromWindow(location_) : location_;
}

base::Point Touch::previousLocationInView(const View* view) const
{
    return view ? view->convertPointFromWindow(previousLocation_) : previousLocation_;
}

TouchSet Event::touchesForView(const View* view) const
{
    TouchSet touches;
    for (const auto& touch : allTouches_) {
        if (touch->view().get() == view)
            touches.push_back(touch);
    }
    return touches;
}

TouchSet Event::touchesWithinView(const View* view) const
{
    TouchSet touches;
    for (const auto& touch : allTouches_) {
        const auto hit = touch->view();
        if (hit && hit->isDescendantOfView(view))
            touches.push_back(touch);
    }
    return touches;
}

}  // namespace ui
