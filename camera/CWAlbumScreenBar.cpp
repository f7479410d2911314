/*
 * Builds the camera album screens' top bar, its close button, and the layout that places both on a
 * screen's root view. Callers make the bar and the button, then pass them to installOn, which adds
 * them and returns the space left for content below the bar.
 */
#include "camera/CWAlbumScreenBar.h"

#include "graphics/NamedImages.h"
#include "ui/Label.h"

namespace CWAlbumScreenBar {

namespace {

constexpr double kTitleHeight = 40;
constexpr double kCloseWidth = 30;
constexpr double kCloseHeight = 40;
constexpr double kCloseCentreX = 15;

}  // namespace

std::shared_ptr<ui::View> makeTopContainerBar(double width, const std::string& title)
{
    auto bar = ui::View::create(base::Rect(0, 0, width, kHeight));
    bar->setBackgroundColor(base::Color::black());
    auto label = ui::Label::create(base::Rect(0, 0, width, kTitleHeight));
    // The 40-high label centred in the 50-high bar leaves 5 points above and below the title.
    label->setCenter({width / 2, kHeight / 2});
    label->setBackgroundColor(base::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(base::Color::white());
    // The named font is used where it exists, otherwise the system font, at size 19 in either
    // case.
    label->setFont(graphics::Font::namedOrSystemFont("Avenir-Book", 19));
    label->setText(title);
    bar->addSubview(label);
    return bar;
}

std::shared_ptr<ui::Button> makeCloseButton(std::function<void()> close)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, base::Rect(0, 0, kCloseWidth, kCloseHeight));
    button->setBackgroundColor(base::Color::clear());
    button->setImage(graphics::imageNamed("camera_button_return"));
    // A 30-wide button centred at x 15 starts at the left edge. Its 40-point height centred at 25
    // spans y 5 to 45 within the bar.
    button->setCenter({kCloseCentreX, kHeight / 2});
    // The callback is moved into the handler and runs on touch-up inside; the control passed in is
    // not used.
    button->addTarget(ui::ControlEventTouchUpInside, [close = std::move(close)](ui::Control&) { close(); });
    return button;
}

base::Rect installOn(ui::View& root, const std::shared_ptr<ui::View>& bar, const std::shared_ptr<ui::Button>& close)
{
    root.setBackgroundColor(base::Color::black());
    root.addSubview(bar);
    // The button is added after the bar, so it is drawn above it.
    root.addSubview(close);
    const base::Rect bounds = root.bounds();
    // The bar's own frame sets the top, so the bar must be sized before this call. Example: a
    // 320x568 root with the 50-high bar at y 0 gives (0, 50, 320, 518).
    const double top = bar->frame().maxY();
    return base::Rect(0, top, bounds.width(), bounds.height() - top);
}

}  // namespace CWAlbumScreenBar
