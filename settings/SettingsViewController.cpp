#include "settings/SettingsViewController.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#include "base/Format.h"
#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "common/Common.h"
#include "common/HashTagManager.h"
#include "common/KXSizeCommon.h"
#include "common/SystemDetailsManager.h"
#include "device/Device.h"
#include "foundation/Bundle.h"
#include "foundation/Configuration.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

namespace {

const char* const kShowAnimation = "ShowAnimation";
const char* const kHandlePlaceholder = "{handle}";

std::string replaceAll(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A link the configuration keeps; a missing one leaves its link off and says so once.
std::optional<std::string> configured(const std::string& key)
{
    if (auto value = foundation::Configuration::shared().value(key))
        return value;
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (told.insert(key).second)
        base::log("No %@ is configured: its link stays off", key);
    return std::nullopt;
}

// The handle's profile on the Twitter website, "{handle}" filled in.
std::string twitterWebProfile(const std::string& handle)
{
    const auto pattern = configured("TwitterWebProfileURL");
    return pattern ? replaceAll(*pattern, kHandlePlaceholder, handle) : std::string();
}

// Tells the user, who may open it another way.
std::function<void()> linkNotOpenedAlert(const std::string& url)
{
    return [url] {
        ui::AlertView::create("Cannot Open Link",
                              "Kadrix could not open this link. You can open it yourself:\n" + url, {}, "OK")
            ->show();
    };
}

}  // namespace

std::shared_ptr<SettingsViewController> SettingsViewController::create()
{
    return std::shared_ptr<SettingsViewController>(new SettingsViewController());
}

std::vector<std::string> SettingsViewController::exportSizeChoices()
{
    if (Common::isFirstGen())
        return {"612x612", "1224x1224", "1536x1536"};
    if (Common::isSecondGen() || Common::isThirdGen())
        return {"612x612", "1536x1536", "2048x2048"};
    return {"612x612", "1536x1536", "2048x2048", "3072x3072"};
}

std::vector<std::string> SettingsViewController::twitterFollowURLs(const std::string& handle)
{
    std::vector<std::string> urls;
    for (const char* pattern : {"twitter://user?screen_name={handle}", "tweetbot:///user_profile/{handle}",
                                "echofon:///user_timeline?{handle}", "twit:///user?screen_name={handle}",
                                "x-seesmic://twitter_profile?twitter_screen_name={handle}",
                                "x-birdfeed://user?screen_name={handle}", "tweetings:///user?screen_name={handle}"})
        urls.push_back(replaceAll(pattern, kHandlePlaceholder, handle));
    const std::string web = twitterWebProfile(handle);
    urls.push_back("simplytweet:?link=" + web);
    urls.push_back(replaceAll("icebird://user?screen_name={handle}", kHandlePlaceholder, handle));
    urls.push_back(replaceAll("fluttr://user/{handle}", kHandlePlaceholder, handle));
    urls.push_back(web);
    return urls;
}

void SettingsViewController::viewDidLoad()
{
    if (const auto writeSwitch = outletWriteFileSwitch.lock())
        writeSwitch->setOn(Common::writeImageToPhotoRollOnShare());

    const auto scroll = outletScrollView.lock();
    std::weak_ptr<SettingsViewController> weak = std::static_pointer_cast<SettingsViewController>(sharedController());
    backgroundTap_ = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (const auto self = weak.lock())
            self->actionBackgroundTouch();
    });
    backgroundTap_->setNumberOfTapsRequired(1);
    backgroundTap_->setNumberOfTouchesRequired(1);
    backgroundTap_->setCancelsTouchesInView(false);
    if (scroll)
        scroll->addGestureRecognizer(backgroundTap_);

    headerViewKX = KXHeaderView::headerViewWithStyle(KXHeaderViewStyleDark, weak);
    headerViewKX->setTitle(foundation::localized("SETTINGS"));
    headerViewKX->setLeftButtonPopType(4);
    headerViewKX->setRightButtonHidden(true);
    view()->addSubview(headerViewKX);
    const double headerHeight = headerViewKX->frame().height();
    if (scroll)
        scroll->setFrame(base::Rect(0, headerHeight, view()->frame().width(), view()->frame().height() - headerHeight));
}

void SettingsViewController::viewWillAppear(bool)
{
    if (const auto scroll = outletScrollView.lock()) {
        const base::Rect f = scroll->frame();
        scroll->setFrame(base::Rect(f.minX(), f.minY(), view()->frame().width(), view()->frame().height() - f.minY()));
        scroll->setContentSize({KXSizeCommon::screenWidth(), kContentHeight});
    }
    if (const auto bottom = bottomView.lock()) {
        const base::Rect f = bottom->frame();
        bottom->setFrame(base::Rect(f.minX(), kBottomViewTop, f.width(), f.height()));
    }
    refreshExportSizeTitle();
    if (outletHashtagTextField)
        outletHashtagTextField->setText(HashTagManager::defaultHashTag());
    if (versionName) {
        const auto version = foundation::Bundle::main().infoValue("CFBundleShortVersionString");
        versionName->setText(base::format("Kadrix %@", version ? version->toString() : std::string()));
    }
    if (const auto animations = animationSwitch.lock())
        animations->setOn(foundation::UserDefaults::standard().boolForKey(kShowAnimation));
    if (device::current().systemVersion >= 7.0)
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

void SettingsViewController::viewDidUnload()
{
    headerViewKX.reset();
    outletHashtagTextField.reset();
    versionName.reset();
}

void SettingsViewController::refreshExportSizeTitle()
{
    if (const auto button = buttonExportSize.lock()) {
        const std::string side = base::format("%.0f", Common::exportImageSize());
        button->setTitle(base::format("%@ x %@", side, side), ui::ControlStateNormal);
    }
}

void SettingsViewController::actionSelectOutputSize(ui::Control&)
{
    std::weak_ptr<SettingsViewController> weak = std::static_pointer_cast<SettingsViewController>(sharedController());
    ui::AlertView::create("Select Resolution", "", weak, "Cancel", exportSizeChoices())->show();
}

void SettingsViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex)
{
    const bool firstGen = Common::isFirstGen();
    switch (buttonIndex) {
    case 0:
        base::log("Cancel");
        break;
    case 1:
        Common::setExportImageSize(612);
        break;
    case 2:
        Common::setExportImageSize(firstGen ? 1224 : 1536);
        break;
    case 3:
        Common::setExportImageSize(firstGen ? 1536 : 2048);
        break;
    case 4:
        Common::setExportImageSize(3072);
        break;
    default:
        break;
    }
    refreshExportSizeTitle();
}

void SettingsViewController::actionWriteFileSwitchChanged(ui::Control& sender)
{
    Common::setWriteImageToPhotoRollOnShare(static_cast<ui::Switch&>(sender).isOn());
}

void SettingsViewController::actionAnimationSwitch(ui::Control& sender)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool(kShowAnimation, static_cast<ui::Switch&>(sender).isOn());
    defaults.synchronize();
    AnalyticsHelper::sharedInstance().setAnimationSwitch(true);
    AnalyticsHelper::sharedInstance().logUsageEvent("animation");
}

void SettingsViewController::actionDownloadButton(ui::Control&)
{
    AnalyticsHelper::sharedInstance().setDowloadScreen(true);
    AnalyticsHelper::sharedInstance().logUsageEvent("download_screen");
    performSegueWithIdentifier("GotoPurchasePage", sharedController());
}

void SettingsViewController::actionWriteReview(ui::Control&)
{
    AnalyticsHelper::sharedInstance().setWriteReview(true);
    AnalyticsHelper::sharedInstance().logUsageEvent("write_review");
    openConfiguredURL("ProductReviewURL");
}

void SettingsViewController::actionFlitwingApp(ui::Control&)
{
    AnalyticsHelper::sharedInstance().setFlitwingApp(true);
    AnalyticsHelper::sharedInstance().logUsageEvent("flitwing");
    openConfiguredURL("FlitwingStoreURL");
}

void SettingsViewController::actionGymtroveApp(ui::Control&)
{
    AnalyticsHelper::sharedInstance().setGymtroveApp(true);
    AnalyticsHelper::sharedInstance().logUsageEvent("gymtrove");
    openConfiguredURL("GymtroveStoreURL");
}

void SettingsViewController::openConfiguredURL(const std::string& key)
{
    if (const auto url = configured(key))
        openLink(*url, linkNotOpenedAlert(*url));
}

// The desktop may have no program for the link, or one that fails to start.
void SettingsViewController::openLink(const std::string& url, std::function<void()> notOpened)
{
    auto& application = ui::Application::shared();
    if (!application.canOpenURL(url))
        return notOpened();
    std::weak_ptr<SettingsViewController> weak = std::static_pointer_cast<SettingsViewController>(sharedController());
    application.openURL(url, [weak, notOpened = std::move(notOpened)](bool opened) {
        const auto self = weak.lock();
        if (!opened && self && self->isShown())
            notOpened();
    });
}

bool SettingsViewController::isShown()
{
    return isViewLoaded() && view()->window();
}

void SettingsViewController::actionEmail(ui::Control&)
{
    if (!emailService_)
        emailService_ = EmailService::create();
    if (!EmailService::deviceIsMailEnabled())
        return;
    const std::string address = Common::supportEmailAddress();
    emailService_->sendEmailTo(address.empty() ? std::nullopt : std::optional(address), "Kadrix",
                               base::format("\n\n\n\n\n%@", SystemDetailsManager::getSystemDetailsString()),
                               sharedController());
}

void SettingsViewController::actionTwitterFollow(ui::Control&)
{
    const auto urls = twitterFollowURLs(Common::twitterAccountName());
    const auto installed = std::find_if(urls.begin(), urls.end(), [](const std::string& url) {
        return ui::Application::shared().canOpenURL(url);
    });
    // Without any client the web profile is the address to show, when there is one.
    const std::string& url = installed != urls.end() ? *installed : urls.back().empty() ? urls.front() : urls.back();
    openLink(url, linkNotOpenedAlert(url));
}

void SettingsViewController::actionInstagramFollow(ui::Control&)
{
    const std::string url = base::format("instagram://user?username=%@", Common::kadrixAccountName());
    openLink(url, [] {
        ui::AlertView::create("Instagram App", "Instagram doesn't seem to be available!", {}, "Cancel")->show();
    });
}

void SettingsViewController::actionFacebookLike(ui::Control&)
{
    const auto page = configured("FacebookPageID");
    if (!page)
        return;
    const std::string url = "fb://profile/" + *page;
    openLink(url, linkNotOpenedAlert(url));
}

void SettingsViewController::actionBackgroundTouch()
{
    view()->endEditing(true);
}

void SettingsViewController::headerTappedLeftButton(KXHeaderView&, AnimatedFlatButton&)
{
    if (outletHashtagTextField)
        HashTagManager::setDefaultHashTag(outletHashtagTextField->text());
    if (const auto navigation = navigationController())
        navigation->popViewController(true);
}

void SettingsViewController::headerTappedRightButton(KXHeaderView&, AnimatedFlatButton&) {}

bool SettingsViewController::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void SettingsViewController::textFieldDidBeginEditing(ui::TextField&)
{
    if (backgroundTap_)
        backgroundTap_->setCancelsTouchesInView(true);
}

void SettingsViewController::textFieldDidEndEditing(ui::TextField&)
{
    if (backgroundTap_)
        backgroundTap_->setCancelsTouchesInView(false);
}
