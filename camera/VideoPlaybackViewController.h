#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/CWCameraContainerDelegate.h"
#include "camera/VideoPlaybackViewControllerDelegate.h"
#include "foundation/NotificationCenter.h"
#include "media/MutableComposition.h"
#include "media/Player.h"
#include "ui/Button.h"
#include "ui/PlayerLayer.h"
#include "ui/ViewController.h"

// The video just recorded, looping full screen before it is saved. "Back"
// returns to the camera; "Next" has the camera controller export and save it.
// It plays only while it is on screen and the program is in the foreground.
class VideoPlaybackViewController : public ui::ViewController {
public:
    using PlayerFactory = std::function<std::shared_ptr<media::Player>(std::shared_ptr<media::PlayerItem>)>;

    // The player plays on the machine's clock and sound unless `makePlayer` makes it.
    static std::shared_ptr<VideoPlaybackViewController> initWithDelegate(
        std::weak_ptr<CWCameraContainerDelegate> containerDelegate, PlayerFactory makePlayer = {});
    ~VideoPlaybackViewController() override;

    // Set by the creator before the view loads.
    std::shared_ptr<media::MutableComposition> videoComposition;
    std::weak_ptr<CWCameraContainerDelegate> containerDelegate;
    std::weak_ptr<VideoPlaybackViewControllerDelegate> delegate;

    const std::shared_ptr<ui::Button>& backButton();
    const std::shared_ptr<ui::Button>& nextButton();
    const std::shared_ptr<media::Player>& avPlayer() const { return avPlayer_; }
    const std::shared_ptr<ui::PlayerLayer>& avPlayerLayer() const { return avPlayerLayer_; }
    // The message over the video, if any.
    const std::shared_ptr<ui::View>& loadingView() const { return loadingView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // From the camera controller, on the main queue, at the end of a save. A failure
    // shows its own alert with the error's description, so the controller shows none.
    void videoSaved();
    void videoSaveFailed(const std::string& message);

    void showLoadingViewWithMessage(const std::string& message);
    void hideLoadingViewAnimated();
    void hideLoadingView();

    void backAction();
    void nextAction();

    static constexpr double kStartDelay = 1.0;
    static constexpr double kSavedMessageDuration = 1.0;
    static constexpr double kButtonHeight = 50;

private:
    explicit VideoPlaybackViewController(PlayerFactory makePlayer);

    std::weak_ptr<VideoPlaybackViewController> weakSelf();
    std::shared_ptr<ui::Button> makeButton(const std::string& title, void (VideoPlaybackViewController::*action)());
    foundation::ObserverToken observe(const char* name, void (VideoPlaybackViewController::*handler)(),
                                      const foundation::NotificationObject& sender = {});
    void playerItemDidReachEnd();
    void applicationWillResignActive();
    // Also when the program becomes active again: on the desktop, losing the focus
    // makes it inactive without going to the background.
    void applicationWillEnterForeground();
    void playIfShown();
    void setSaving(bool saving);
    void removeLoadingView(const std::shared_ptr<ui::View>& view);

    PlayerFactory makePlayer_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<media::Player> avPlayer_;
    std::shared_ptr<ui::PlayerLayer> avPlayerLayer_;
    std::shared_ptr<ui::View> loadingView_;
    foundation::ObserverToken endObserver_ = 0;
    std::vector<foundation::ObserverToken> applicationObservers_;
};
