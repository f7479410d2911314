#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/AlertView.h"

namespace ui {

class Window;

// A start that cannot hand its arguments to the Kadrix running on its folders says why in a
// window of its own, for whoever started it from the desktop, where no one reads its standard
// error: an alert with the message and an OK button.
class StartRefusalAlert : public AlertViewDelegate {
public:
    // The window is up and the alert in it; `dismissed` runs once the user has dismissed it.
    static std::shared_ptr<StartRefusalAlert> show(const std::string& message, std::function<void()> dismissed);
    ~StartRefusalAlert() override;
    StartRefusalAlert(const StartRefusalAlert&) = delete;
    StartRefusalAlert& operator=(const StartRefusalAlert&) = delete;

    void alertViewDidDismissWithButtonIndex(AlertView& alertView, int buttonIndex) override;

    static constexpr const char* kTitle = "Kadrix Is Running";

private:
    explicit StartRefusalAlert(std::function<void()> dismissed);

    std::function<void()> dismissed_;
    std::shared_ptr<Window> window_;
};

}  // namespace ui
