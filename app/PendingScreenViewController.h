#pragma once

#include <memory>
#include <string>

#include "common/KXHeaderView.h"
#include "ui/ViewController.h"

// Stands in the storyboard for a modal screen that is not part of the program
// yet: a dark screen with a header showing the screen's title and a back button
// that dismisses it.
class PendingScreenViewController : public ui::ViewController, public KXHeaderViewDelegate {
public:
    static std::shared_ptr<PendingScreenViewController> create(std::string titleKey);

    void viewDidLoad() override;
    void headerTappedLeftButton(KXHeaderView& header, AnimatedFlatButton& button) override;
    void headerTappedRightButton(KXHeaderView& header, AnimatedFlatButton& button) override {}

private:
    explicit PendingScreenViewController(std::string titleKey) : titleKey_(std::move(titleKey)) {}

    std::string titleKey_;
    std::shared_ptr<KXHeaderView> header_;
};
