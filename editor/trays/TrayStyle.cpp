#include "editor/trays/TrayStyle.h"

#include "foundation/UserDefaults.h"

namespace tray_style {

base::Color darkColor()
{
    return base::Color::rgb255(7, 10, 12);
}

graphics::Font fontNamed(const std::string& name, double size)
{
    return graphics::Font::named(name, size).value_or(graphics::Font::boldSystemFont(size));
}

graphics::Font boldFont(double size)
{
    return fontNamed("HelveticaNeue-Bold", size);
}

std::shared_ptr<ui::ImageView> selectionFrame(const base::Rect& frame)
{
    auto view = ui::ImageView::create(frame);
    view->setBackgroundColor(std::nullopt);
    view->layer()->setCornerRadius(5);
    view->layer()->setBorderWidth(2);
    view->layer()->setBorderColor(darkColor());
    view->setClipsToBounds(true);
    return view;
}

bool showsAnimation()
{
    return foundation::UserDefaults::standard().boolForKey("ShowAnimation");
}

}  // namespace tray_style
