#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ModalButtonView.h"

namespace ui {

class ActionSheet;

// Every method is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
};

// A choice of buttons sliding up from the bottom of the dimmed screen, as the
// phone's action sheets: the buttons are indexed destructive first (red), then
// the others in order, then cancel (bold, apart at the bottom). A tap on the
// dimmed screen is the cancel button's.
class ActionSheet : public ModalButtonView {
public:
    static std::shared_ptr<ActionSheet> create(std::optional<std::string> title,
                                               std::weak_ptr<ActionSheetDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::optional<std::string> destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles);

    const std::optional<std::string>& title() const { return title_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    // In the view's window.
    void showInView(const View& view);

    static constexpr double kMargin = 8;

protected:
    explicit ActionSheet(std::optional<std::string> title) : title_(std::move(title)) {}

    void layOutBox(const base::Size& windowSize) override;
    void moveBox(bool shown) override;
    void buttonClicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    void backgroundTapped() override;

private:
    std::optional<std::string> title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    int destructiveIndex_ = -1;
    std::shared_ptr<View> sheet_;
    base::Size windowSize_;
};

}  // namespace ui
