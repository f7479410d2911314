#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "ui/Application.h"
#include "ui/ViewController.h"

namespace ui {

// A light sheet whose messages may wait in the outbox (the mail composer and
// the share sheets): dark status bar text while it shows, and one way of
// telling the user where an unsent message went.
class OutboxSheetViewController : public ViewController {
public:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    OutboxSheetViewController() = default;
    // "Saved to Outbox": why nothing was sent, then the message's file.
    static void showSavedToOutbox(const std::string& reason, const std::filesystem::path& file);
    // One of the top bar's text buttons (Cancel, Send, Post), 44 points high under the status bar.
    static void addBarButton(View& bar, const std::string& title, double x, double width, bool bold,
                             std::function<void()> action);

private:
    StatusBarStyle presenterStatusBar_ = StatusBarStyle::Default;
};

}  // namespace ui
