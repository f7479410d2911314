#include "systemui/ApplicationMain.h"

#include <filesystem>

#include <QGuiApplication>
#include <QUrl>
#include <QWindow>

#include "base/Log.h"
#include "dispatch/Exit.h"
#include "foundation/Bundle.h"
#include "foundation/URL.h"
#include "systemui/ImagePickerCameraSource.h"
#include "systemui/QuitOnSignals.h"
#include "systemui/StartRefusalAlert.h"
#include "ui/Application.h"
#include "ui/DesktopApplicationState.h"
#include "ui/Inbox.h"
#include "ui/InstanceChannel.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// A plain path becomes a file URL of its bytes, which need not be UTF-8; anything
// with a scheme stays as given. Qt's own options are gone from the arguments by now.
std::string launchURL(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with('-'))
            continue;
        const QUrl url(QString::fromStdString(arg));
        if (url.scheme().size() > 1)
            return url.toString(QUrl::FullyEncoded).toStdString();
        std::error_code ec;
        return foundation::url::fileURL(std::filesystem::absolute(arg, ec).lexically_normal());
    }
    return {};
}

device::ApplicationState stateFor(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return device::ApplicationState::Active;
    case Qt::ApplicationInactive:
        return device::ApplicationState::Inactive;
    default:
        return device::ApplicationState::Background;
    }
}

// The initial scene of the storyboard the Info values name, as the window's root.
void loadMainStoryboard(Window& window)
{
    const auto name = foundation::Bundle::main().infoValue("UIMainStoryboardFile");
    if (!name)
        return;
    const auto storyboard = Storyboard::storyboardWithName(name->toString());
    if (const auto initial = storyboard ? storyboard->instantiateInitialViewController() : nullptr)
        window.setRootViewController(initial);
    else
        base::log("The main storyboard %@ has no initial screen", name->toString());
}

// The screens and the Qt window they show in belong to the Qt application: they
// go before it does, not with the process's statics after it.
void closeScreens(Application& app, std::shared_ptr<ApplicationDelegate>& delegate)
{
    delegate->window.reset();
    app.setDelegate(nullptr);
    delegate.reset();
}

// A file goes over as its inbox copy.
void handOver(Application& app, const std::string& url)
{
    app.handleIncomingURL(Inbox::urlToHandOver(url), {});
}

// Raised over the desktop's other windows, and out of the dock when minimised.
void bringWindowsForward()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->raise();
        window->requestActivate();
    }
}

// Qt's offscreen and minimal platforms show no one anything.
bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

// What a start that ends without reaching the running Kadrix tells the user who started it.
std::string refusalMessage(InstanceChannel::Start start)
{
    if (start == InstanceChannel::Start::Refused)
        return "It cannot be reached safely, so nothing was handed to it. The .instance folders in its configuration "
               "and data folders must be yours alone.";
    return base::format("It did not answer within %@ seconds, so nothing was handed to it.",
                        int(InstanceChannel::kAnswerDeadline.count()));
}

// On the desktop the refusal also shows in a window, and the start ends once it is dismissed.
int endHandedOver(QGuiApplication& qtApp, InstanceChannel::Start start)
{
    if (start == InstanceChannel::Start::HandedOver) {
        base::log("Kadrix is running already: the start is handed to it");
        return 0;
    }
    if (start == InstanceChannel::Start::Refused)
        base::log("Kadrix is running already but cannot be reached safely: nothing is handed to it and this start ends");
    else
        base::log("Kadrix is running already but did not answer within %@ s: this start ends",
                  int(InstanceChannel::kAnswerDeadline.count()));
    if (hasDisplay()) {
        const auto alert = StartRefusalAlert::show(refusalMessage(start), [] { QCoreApplication::quit(); });
        qtApp.exec();
    }
    return 1;
}

}  // namespace

int applicationMain(int argc, char** argv,
                    const std::function<std::shared_ptr<ApplicationDelegate>()>& makeDelegate)
{
    QGuiApplication qtApp(argc, argv);
    QGuiApplication::setApplicationName("Kadrix");
    const QuitOnSignals quitOnSignals;
    const std::string url = launchURL(argc, argv);
    std::vector<std::string> arguments;
    if (!url.empty())
        arguments.push_back(url);
    auto claim = InstanceChannel::claim(arguments);
    if (claim.start != InstanceChannel::Start::First)
        return endHandedOver(qtApp, claim.start);
    Application& app = Application::shared();
    ImagePickerController::setSource(ImagePickerSourceType::Camera, ImagePickerCameraSource::create());
    device::setApplicationState(device::ApplicationState::Inactive);
    auto delegate = makeDelegate();
    app.setDelegate(delegate);
    delegate->window = Window::create();
    loadMainStoryboard(*delegate->window);

    LaunchOptions options;
    if (!url.empty())
        options["URL"] = url;
    app.finishLaunching(options);
    delegate->window->makeKeyAndVisible();
    if (!url.empty())
        handOver(app, url);
    app.moveTo(device::ApplicationState::Active);
    claim.channel->receive([&app, &delegate](const std::vector<std::string>& handed) {
        base::log("A later start of Kadrix handed over %@ item(s)", handed.size());
        delegate->window->makeKeyAndVisible();
        bringWindowsForward();
        for (const auto& incoming : handed)
            handOver(app, incoming);
    });

    DesktopApplicationState desktop;
    QObject::connect(&qtApp, &QGuiApplication::applicationStateChanged, [&app, &desktop](Qt::ApplicationState s) {
        app.moveTo(desktop.focusChanged(stateFor(s)));
    });
    for (QWindow* w : QGuiApplication::topLevelWindows())
        QObject::connect(w, &QWindow::visibilityChanged, [&app, &desktop](QWindow::Visibility v) {
            app.moveTo(desktop.windowShownChanged(v != QWindow::Minimized && v != QWindow::Hidden));
        });
    QObject::connect(&qtApp, &QGuiApplication::aboutToQuit, [&app] { app.terminate(); });
    const int status = qtApp.exec();
    // A start from now on waits for this program to end and then runs in its place.
    claim.channel.reset();
    // Background work ends while Qt and the statics it uses are still there.
    dispatch::stopQueues();
    closeScreens(app, delegate);
    return status;
}

}  // namespace ui
