#include "systemui/OutboxSheetViewController.h"

#include "ui/AlertView.h"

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

}  // namespace ui
