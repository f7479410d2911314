/*
 * Shows the finished recording as a looping full-screen player with Back and Next buttons.
 * viewDidLoad builds the player from videoComposition and subscribes to app and end-of-item
 * notifications. The appearance callbacks and app-state handlers then start and pause playback,
 * and playIfShown is the one gate for playing. Next hands the save to the delegate, which answers
 * with videoSaved or videoSaveFailed. Those calls swap the overlay that loadingView_ holds. Every
 * notification, timer and button callback holds the controller weakly.
 */
#include "camera/VideoPlaybackViewController.h"

#include "base/Log.h"
#include "common/ClosedScreenMemory.h"
#include "device/Device.h"
#include "foundation/Bundle.h"
#include "graphics/Font.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/AnimationClock.h"
#include "ui/Application.h"
#include "ui/Label.h"

namespace {

constexpr double kButtonPadding = 40;
constexpr double kFadeInDuration = 0.2;
constexpr double kMessageOffset = 20;
constexpr double kMessageHeight = 40;
constexpr double kMessageFontSize = 24;
constexpr double kDimmingAlpha = 0.5;

}  // namespace

std::shared_ptr<VideoPlaybackViewController> VideoPlaybackViewController::initWithDelegate(
    std::weak_ptr<CWCameraContainerDelegate> containerDelegate, PlayerFactory makePlayer)
{
    // With no factory given, a plain player is built on the item.
    if (!makePlayer)
        makePlayer = [](std::shared_ptr<media::PlayerItem> item) { return media::Player::create(std::move(item)); };
    auto controller = std::shared_ptr<VideoPlaybackViewController>(new VideoPlaybackViewController(std::move(makePlayer)));
    controller->containerDelegate = std::move(containerDelegate);
    return controller;
}

VideoPlaybackViewController::VideoPlaybackViewController(PlayerFactory makePlayer) : makePlayer_(std::move(makePlayer)) {}

VideoPlaybackViewController::~VideoPlaybackViewController()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.removeObserver(endObserver_);
    for (const auto token : applicationObservers_)
        center.removeObserver(token);
    releaseClosedScreenMemory();
}

std::weak_ptr<VideoPlaybackViewController> VideoPlaybackViewController::weakSelf()
{
    // shared_from_this needs the controller to be owned by a shared_ptr, which initWithDelegate
    // ensures.
    return std::static_pointer_cast<VideoPlaybackViewController>(shared_from_this());
}

foundation::ObserverToken VideoPlaybackViewController::observe(const char* name,
                                                               void (VideoPlaybackViewController::*handler)(),
                                                               const foundation::NotificationObject& sender)
{
    // The observer holds the controller weakly and calls the given member only while the
    // controller lives, so a late notification after destruction does nothing.
    return foundation::NotificationCenter::defaultCenter().addObserver(
        name,
        [weak = weakSelf(), handler](const foundation::Notification&) {
            if (auto self = weak.lock())
                ((*self).*handler)();
        },
        sender);
}

void VideoPlaybackViewController::viewDidLoad()
{
    // Becoming active uses the foreground handler too, so playback resumes after an inactive spell
    // that never reached the background.
    applicationObservers_ = {
        observe(device::kApplicationWillResignActiveNotification, &VideoPlaybackViewController::applicationWillResignActive),
        observe(device::kApplicationWillEnterForegroundNotification,
                &VideoPlaybackViewController::applicationWillEnterForeground),
        observe(device::kApplicationDidBecomeActiveNotification,
                &VideoPlaybackViewController::applicationWillEnterForeground),
    };

    const auto& screen = view();
    // The factory may return null; then no layer or end observer is set up, and every later player
    // call checks for null first.
    avPlayer_ = makePlayer_(media::PlayerItem::create(videoComposition));
    if (avPlayer_) {
        // It stays on the last frame until the end's notification starts it over.
        avPlayer_->setActionAtItemEnd(media::Player::ActionAtItemEnd::None);
        avPlayerLayer_ = ui::PlayerLayer::create(avPlayer_);
        avPlayerLayer_->setFrame(screen->bounds());
        screen->layer()->addSublayer(avPlayerLayer_);
        // The end notification is limited to the player's current item, so another item ending
        // does not restart this one.
        endObserver_ = observe(media::kPlayerItemDidPlayToEndTimeNotification,
                               &VideoPlaybackViewController::playerItemDidReachEnd, avPlayer_->currentItem());
    } else {
        base::log("Video preview: there is no recording to play");
    }

    screen->addSubview(backButton());
    screen->addSubview(nextButton());
    // The container's transition slides it in from the right.
    screen->setFrame(screen->frame().offsetBy(screen->frame().width(), 0));
}

std::shared_ptr<ui::Button> VideoPlaybackViewController::makeButton(const std::string& title,
                                                                    void (VideoPlaybackViewController::*action)())
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setBackgroundColor(base::Color::clear());
    button->setTitle(title);
    button->setTitleColor(base::Color::white());
    button->setTitleColor(base::Color::white().withAlpha(0.4), ui::ControlStateDisabled);
    button->sizeToFit();
    const base::Rect bounds = view()->bounds();
    // Buttons sit on the bottom edge, kButtonHeight tall and 40 points wider than their title: a
    // 60-point title gives a 100 by 50 button at y = height − 50.
    button->setFrame({0, bounds.height() - kButtonHeight, button->frame().width() + kButtonPadding, kButtonHeight});
    button->addTarget(ui::ControlEventTouchUpInside, [weak = weakSelf(), action](ui::Control&) {
        if (auto self = weak.lock())
            ((*self).*action)();
    });
    return button;
}

const std::shared_ptr<ui::Button>& VideoPlaybackViewController::backButton()
{
    // Built on first use and reused, so viewDidLoad and nextAction get the same button.
    if (!backButton_)
        backButton_ = makeButton("Back", &VideoPlaybackViewController::backAction);
    return backButton_;
}

const std::shared_ptr<ui::Button>& VideoPlaybackViewController::nextButton()
{
    if (!nextButton_) {
        nextButton_ = makeButton("Next", &VideoPlaybackViewController::nextAction);
        base::Rect frame = nextButton_->frame();
        // Moves the Next button flush with the right edge: a 100-wide button on a 320-wide view
        // gets x = 220.
        frame.origin.x = view()->bounds().width() - frame.width();
        nextButton_->setFrame(frame);
    }
    return nextButton_;
}

void VideoPlaybackViewController::viewWillAppear(bool /*animated*/)
{
    ui::Application::shared().setStatusBarHidden(true);
}

void VideoPlaybackViewController::viewDidAppear(bool /*animated*/)
{
    // Playback starts only after kStartDelay, and only if the controller still exists and
    // playIfShown still finds it on screen.
    ui::AnimationClock::shared().schedule(kStartDelay, [weak = weakSelf()] {
        if (auto self = weak.lock())
            self->playIfShown();
    });
}

void VideoPlaybackViewController::viewWillDisappear(bool /*animated*/)
{
    // Dropping the end observer stops an end-of-item notification from restarting the loop once
    // the preview is leaving.
    foundation::NotificationCenter::defaultCenter().removeObserver(endObserver_);
    endObserver_ = 0;
    if (avPlayer_)
        avPlayer_->pause();
    ui::Application::shared().setStatusBarHidden(false);
}

// Only on screen and in the foreground, so that a start or a return to the
// foreground never plays a preview that has gone.
void VideoPlaybackViewController::playIfShown()
{
    // All three conditions must hold: there is a player, the view has fully appeared, and the app
    // is not in the background.
    if (avPlayer_ && appearanceState() == ui::AppearanceState::Appeared
        && device::applicationState() != device::ApplicationState::Background)
        avPlayer_->play();
}

void VideoPlaybackViewController::playerItemDidReachEnd()
{
    // Rewinds to zero and plays again, which loops the preview because the item-end action is
    // None.
    avPlayer_->seekToTime(media::MediaTime::zero());
    avPlayer_->play();
}

void VideoPlaybackViewController::applicationWillResignActive()
{
    if (avPlayer_)
        avPlayer_->pause();
}

void VideoPlaybackViewController::applicationWillEnterForeground()
{
    playIfShown();
}

void VideoPlaybackViewController::backAction()
{
    if (avPlayer_)
        avPlayer_->pause();
    // Pauses before handing control back, so nothing keeps playing behind the camera.
    if (auto container = containerDelegate.lock())
        container->backFromController(sharedController());
}

void VideoPlaybackViewController::nextAction()
{
    auto saver = delegate.lock();
    // A disabled Next button means a save is in progress, so a second tap does not start another
    // save.
    if (!saver || !nextButton()->isEnabled())
        return;
    setSaving(true);
    showLoadingViewWithMessage(foundation::localized("please wait"));
    saver->saveVideo();
}

void VideoPlaybackViewController::setSaving(bool saving)
{
    nextButton()->setEnabled(!saving);
}

void VideoPlaybackViewController::videoSaved()
{
    // The Next button is enabled again and the wait message replaced by the saved message.
    setSaving(false);
    hideLoadingViewAnimated();
    showLoadingViewWithMessage(foundation::localized("Video saved!"));
    // The message shown now, not whatever shows a second later.
    ui::AnimationClock::shared().schedule(kSavedMessageDuration, [weak = weakSelf(), saved = loadingView_] {
        if (auto self = weak.lock())
            self->removeLoadingView(saved);
    });
}

void VideoPlaybackViewController::videoSaveFailed(const std::string& message)
{
    setSaving(false);
    // Unlike success, the overlay is removed at once before the alert.
    hideLoadingView();
    ui::AlertView::create("Error saving video", message, {}, std::string("OK"))->show();
}

void VideoPlaybackViewController::showLoadingViewWithMessage(const std::string& message)
{
    const auto& screen = view();
    const base::Rect bounds = screen->bounds();
    // A new overlay replaces loadingView_; the overlay does not take touches and starts invisible.
    loadingView_ = ui::View::create(bounds);
    loadingView_->setUserInteractionEnabled(false);
    loadingView_->setAlpha(0);

    auto dimming = ui::View::create(bounds);
    dimming->setBackgroundColor(base::Color::black());
    dimming->setAlpha(kDimmingAlpha);
    loadingView_->addSubview(dimming);

    auto indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::WhiteLarge);
    // The spinner sits 20 points above the centre and the label 20 points below it.
    indicator->setCenter({bounds.midX(), bounds.midY() - kMessageOffset});
    indicator->startAnimating();
    loadingView_->addSubview(indicator);

    auto label = ui::Label::create({0, 0, bounds.width(), kMessageHeight});
    label->setCenter({bounds.midX(), bounds.midY() + kMessageOffset});
    label->setBackgroundColor(base::Color::clear());
    label->setTextColor(base::Color::white());
    label->setTextAlignment(graphics::TextAlignment::Center);
    label->setFont(graphics::Font::systemFont(kMessageFontSize));
    label->setText(message);
    loadingView_->addSubview(label);

    screen->addSubview(loadingView_);
    // Fades the overlay in from alpha 0 to 1 over 0.2 seconds.
    ui::View::animate(kFadeInDuration, [shown = loadingView_] { shown->setAlpha(1); });
}

void VideoPlaybackViewController::hideLoadingViewAnimated()
{
    // Removes at once, the same as hideLoadingView.
    hideLoadingView();
}

void VideoPlaybackViewController::hideLoadingView()
{
    removeLoadingView(loadingView_);
}

void VideoPlaybackViewController::removeLoadingView(const std::shared_ptr<ui::View>& view)
{
    if (!view)
        return;
    view->removeFromSuperview();
    // The member is cleared only when the removed view is still the current one, so removing an
    // older overlay keeps the newer one.
    if (view == loadingView_)
        loadingView_.reset();
}
