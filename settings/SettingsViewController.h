#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/EmailService.h"
#include "common/KXHeaderView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

// The settings screen: export size, save on share, default hashtag and tray
// animations, links to the product's accounts, the store and the maker's other
// apps, support e-mail and the package downloads. Every setting is stored the
// moment it changes, except the default hashtag, stored when the user leaves
// through the header's left button. Its scene (SettingsScene) connects the outlets.
class SettingsViewController : public ui::ViewController,
                               public KXHeaderViewDelegate,
                               public ui::TextFieldDelegate,
                               public ui::AlertViewDelegate {
public:
    static std::shared_ptr<SettingsViewController> create();

    // Outlets.
    std::shared_ptr<ui::TextField> outletHashtagTextField;
    std::shared_ptr<ui::Label> versionName;
    std::shared_ptr<KXHeaderView> headerViewKX;
    std::weak_ptr<ui::ScrollView> outletScrollView;
    std::weak_ptr<ui::Switch> outletWriteFileSwitch;
    std::weak_ptr<ui::Button> buttonExportSize;
    std::weak_ptr<ui::Switch> animationSwitch;
    std::weak_ptr<ui::Button> DowloadButton;
    std::weak_ptr<ui::View> bottomView;

    // Actions of the scene's controls.
    void actionSelectOutputSize(ui::Control& sender);
    void actionWriteFileSwitchChanged(ui::Control& sender);
    void actionAnimationSwitch(ui::Control& sender);
    void actionDownloadButton(ui::Control& sender);
    void actionWriteReview(ui::Control& sender);
    void actionFlitwingApp(ui::Control& sender);
    void actionGymtroveApp(ui::Control& sender);
    void actionEmail(ui::Control& sender);
    void actionTwitterFollow(ui::Control& sender);
    void actionInstagramFollow(ui::Control& sender);
    void actionFacebookLike(ui::Control& sender);
    void actionBackgroundTouch();

    // The size choices of this device, in button order after "Cancel".
    static std::vector<std::string> exportSizeChoices();
    // The Twitter client addresses tried in order, for a handle.
    static std::vector<std::string> twitterFollowURLs(const std::string& handle);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    void headerTappedLeftButton(KXHeaderView& header, AnimatedFlatButton& button) override;
    void headerTappedRightButton(KXHeaderView& header, AnimatedFlatButton& button) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    static constexpr double kContentHeight = 544;
    static constexpr double kBottomViewTop = 225;

private:
    SettingsViewController() = default;
    void refreshExportSizeTitle();
    // Opens the address the configuration keeps under the key; says once when there is none.
    void openConfiguredURL(const std::string& key);
    // Opens the link, or runs `notOpened` at once; an answer coming once the screen is gone shows nothing.
    void openLink(const std::string& url, std::function<void()> notOpened);
    bool isShown();

    std::shared_ptr<EmailService> emailService_;
    std::shared_ptr<ui::TapGestureRecognizer> backgroundTap_;
};
