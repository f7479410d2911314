#include "app/AppDelegate.h"

#include <filesystem>
#include <mutex>
#include <utility>

#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "device/Device.h"
#include "editor/ImageLayoutViewController.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "foundation/URL.h"
#include "foundation/UserDefaults.h"
#include "graphics/ImageCodec.h"
#include "library/KXLibraryViewController.h"
#include "services/RatingPrompt.h"
#include "services/SocialLogin.h"
#include "ui/Inbox.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"

namespace {

const char* const kShowAnimation = "ShowAnimation";
const char* const kShowAnimationSet = "showAnimationSet";

namespace fs = std::filesystem;

// The image of a file handed over from outside, checked as the inbox checks
// it; the decoder checks the header against the bitmap limits before any pixel.
std::shared_ptr<graphics::Image> readIncomingImage(const fs::path& file)
{
    if (!ui::Inbox::acceptsFile(file))
        return nullptr;
    auto image = graphics::decodeImage(file);
    if (!image.ok()) {
        base::log("AppDelegate: the incoming file %@ is refused: %@", file.string(), image.error());
        return nullptr;
    }
    return *image;
}

// Only the program's own inbox copies are deleted once opened; a file elsewhere
// is the user's.
void removeIfInInbox(const fs::path& file)
{
    std::error_code ec;
    const fs::path folder = fs::canonical(fs::absolute(file).parent_path(), ec);
    const fs::path inbox = fs::canonical(foundation::paths::inboxDirectory(), ec);
    if (ec || folder != inbox || fs::is_directory(fs::symlink_status(file, ec)))
        return;
    fs::remove(file, ec);
}

}  // namespace

struct AppDelegate::PendingImage {
    std::weak_ptr<ImageLayoutViewController> askingEditor;
    std::shared_ptr<graphics::Image> image;
};

AppDelegate::AppDelegate() : pendingImage_(std::make_shared<PendingImage>()) {}

std::shared_ptr<AppDelegate> AppDelegate::create()
{
    static std::once_flag once;
    std::call_once(once, initialize);
    return std::shared_ptr<AppDelegate>(new AppDelegate());
}

void AppDelegate::initialize()
{
    base::log("AppDelegate.initialize: start");
    services::RatingPrompt::Settings settings;
    settings.promptForNewVersionIfUserRated = true;
    settings.onlyPromptIfLatestVersion = true;
    settings.promptAtLaunch = true;
    settings.usesUntilPrompt = 4;
    settings.eventsUntilPrompt = 10;
    settings.daysUntilPrompt = 2.0;
    settings.usesPerWeekForPrompt = 0;
    settings.remindPeriod = 1.0;
    settings.verboseLogging = false;
    settings.previewMode = false;
    services::RatingPrompt::shared().configure(settings);
}

bool AppDelegate::didFinishLaunching(const ui::LaunchOptions& options)
{
    base::log("AppDelegate.didFinishLaunchingWithOptions: start");
    auto& application = ui::Application::shared();
    AnalyticsHelper::sharedInstance().launchAdNetworksIn(application, options);
    if (device::current().systemVersion >= 7.0)
        application.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    initAnimation();
    services::RatingPrompt::shared().applicationLaunched();
    AnalyticsHelper::sharedInstance().logBetaTestingCheckpoint("AppLaunchComplete");
    return true;
}

void AppDelegate::initAnimation()
{
    auto& defaults = foundation::UserDefaults::standard();
    if (defaults.boolForKey(kShowAnimationSet))
        return;
    defaults.setBool(kShowAnimation, true);
    defaults.setBool(kShowAnimationSet, true);
    defaults.synchronize();
}

void AppDelegate::willResignActive()
{
    base::log("AppDelegate.applicationWillResignActive: start");
}

void AppDelegate::didEnterBackground()
{
    base::log("AppDelegate.applicationDidEnterBackground: start");
    auto& helper = AnalyticsHelper::sharedInstance();
    if (!helper.somethingPublished()) {
        base::log("USAGE: %@", "exit_no_publish");
        helper.logUsageEvent("exit_no_publish");
    }
}

void AppDelegate::willEnterForeground()
{
    base::log("AppDelegate.applicationWillEnterForeground: start");
    services::RatingPrompt::shared().applicationWillEnterForeground();
}

void AppDelegate::didBecomeActive()
{
    base::log("AppDelegate.applicationDidBecomeActive: start");
}

void AppDelegate::willTerminate()
{
    base::log("applicationWillTerminate: start");
}

void AppDelegate::alertViewDidDismissWithButtonIndex(int buttonIndex)
{
    if (buttonIndex != 1)
        return;
    if (const auto link = foundation::Configuration::shared().value("KadrixVideoStoreURL"))
        ui::Application::shared().openURL(*link);
}

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication, const base::Value&)
{
    if (foundation::url::scheme(url) == "file") {
        const auto file = foundation::url::filePath(url);
        auto image = file ? readIncomingImage(*file) : nullptr;
        if (!image)
            return false;
        removeIfInInbox(*file);
        openIncomingImage(std::move(image));
    }
    return services::SocialLogin::shared().handleOpenURL(url, sourceApplication);
}

void AppDelegate::openIncomingImage(std::shared_ptr<graphics::Image> image)
{
    if (!window)
        return;
    const auto editor = editorInProgress();
    if (!editor)
        return openInFreshPicker(*window, std::move(image));
    // A later image while the question is open takes the place of the earlier one.
    const bool asking = pendingImage_->askingEditor.lock() == editor;
    pendingImage_->image = std::move(image);
    if (asking)
        return;
    pendingImage_->askingEditor = editor;
    editor->askForCancelAndReset([pending = pendingImage_, weakWindow = std::weak_ptr(window)](bool startOver) {
        pending->askingEditor.reset();
        auto image = std::exchange(pending->image, nullptr);
        const auto window = weakWindow.lock();
        if (startOver && window)
            openInFreshPicker(*window, std::move(image));
        else
            base::log("AppDelegate: the incoming image is dropped; the edit in progress stays");
    });
}

std::shared_ptr<ImageLayoutViewController> AppDelegate::editorInProgress() const
{
    const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    if (!navigation)
        return nullptr;
    for (const auto& screen : navigation->viewControllers())
        if (auto editor = std::dynamic_pointer_cast<ImageLayoutViewController>(screen))
            return editor;
    return nullptr;
}

void AppDelegate::openInFreshPicker(ui::Window& window, std::shared_ptr<graphics::Image> image)
{
    const auto storyboard = ui::Storyboard::storyboardWithName("MainStoryboard");
    const auto picker = storyboard ? std::dynamic_pointer_cast<KXLibraryViewController>(
                                         storyboard->instantiateViewControllerWithIdentifier("LibraryController"))
                                   : nullptr;
    if (!picker)
        return;
    window.setRootViewController(nullptr);
    window.setRootViewController(ui::NavigationController::create(picker));
    window.makeKeyAndVisible();
    picker->openImage(std::move(image));
}
