#include "systemui/OutboxSheetViewController.h"

#include "graphics/Font.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Screen.h"

namespace ui {

void OutboxSheetViewController::viewWillAppear(bool)
{
    presenterStatusBar_ = Application::shared().statusBarStyle();
    Application::shared().setStatusBarStyle(StatusBarStyle::Default);
}

void OutboxSheetViewController::viewWillDisappear(bool)
{
    Application::shared().setStatusBarStyle(presenterStatusBar_);
}

void OutboxSheetViewController::showSavedToOutbox(const std::string& reason, const std::filesystem::path& file)
{
    AlertView::create("Saved to Outbox", reason + " The message was saved as " + file.string(), {}, "OK")->show();
}

void OutboxSheetViewController::addBarButton(View& bar, const std::string& title, double x, double width, bool bold,
                                             std::function<void()> action)
{
    auto button = Button::create(ButtonType::Custom, base::Rect(x, Screen::kStatusBarHeight, width, 44));
    button->setTitle(title);
    button->setTitleColor(base::Color::rgb(0, 122 / 255.0, 1));
    button->titleLabel()->setFont(bold ? graphics::Font::boldSystemFont(17) : graphics::Font::systemFont(17));
    button->addTarget(ControlEventTouchUpInside, [action = std::move(action)](Control&) { action(); });
    bar.addSubview(button);
}

}  // namespace ui
