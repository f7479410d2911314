#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ModalButtonView.h"

namespace ui {

class AlertView;

// Every method is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& /*alertView*/, int /*buttonIndex*/) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView& /*alertView*/, int /*buttonIndex*/) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView& /*alertView*/, int /*buttonIndex*/) {}
};

// A message box in the middle of the dimmed screen, as the phone's alert views:
// a title, a message and buttons. The cancel button (index 0 when there is one)
// is bold; the other buttons follow in order. Two buttons sit side by side
// (cancel on the left), more are stacked with the cancel button last. An alert
// shown while another one is up waits for it to go.
class AlertView : public ModalButtonView {
public:
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The first button after the cancel button; -1 when there is none.
    int firstOtherButtonIndex() const;

    // In the key window; logged and not shown when there is none.
    void show();
    // Takes an alert waiting for another out of the line, or one on screen away as by its cancel
    // button; its delegate hears of no click.
    void withdraw();
    // The alert on screen, if any.
    static std::shared_ptr<AlertView> visibleAlert();

    static constexpr double kWidth = 270;

protected:
    AlertView(std::string title, std::string message) : title_(std::move(title)), message_(std::move(message)) {}

    void layOutBox(const base::Size& windowSize) override;
    void moveBox(bool shown) override;
    void buttonClicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;

private:
    void addButtonRows(double top);

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::shared_ptr<View> box_;
};

}  // namespace ui
