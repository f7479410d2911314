#include "systemui/StartRefusalAlert.h"

#include "ui/Window.h"

namespace ui {

std::shared_ptr<StartRefusalAlert> StartRefusalAlert::show(const std::string& message, std::function<void()> dismissed)
{
    auto alert = std::shared_ptr<StartRefusalAlert>(new StartRefusalAlert(std::move(dismissed)));
    alert->window_ = Window::create();
    alert->window_->makeKeyAndVisible();
    AlertView::create(kTitle, message, alert, "OK")->show();
    return alert;
}

StartRefusalAlert::StartRefusalAlert(std::function<void()> dismissed) : dismissed_(std::move(dismissed)) {}

StartRefusalAlert::~StartRefusalAlert() = default;

void StartRefusalAlert::alertViewDidDismissWithButtonIndex(AlertView&, int)
{
    dismissed_();
}

}  // namespace ui
