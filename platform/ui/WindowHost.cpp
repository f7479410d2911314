#include "ui/WindowHost.h"

#include <QDateTime>
#include <cmath>
#include <functional>

#include "device/Device.h"
#include "graphics/Canvas.h"
#include "graphics/TextLayout.h"
#include "ui/AnimationClock.h"
#include "ui/Application.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TouchDispatcher.h"
#include "ui/Window.h"

namespace ui {

namespace {

int pixels(double points, double scale)
{
    return int(std::ceil(points * scale - 1e-6));
}

// Twelve spokes fading round, as the phone's network activity indicator.
void drawActivitySpinner(graphics::Canvas& canvas, base::Point centre, const base::Color& ink)
{
    for (int spoke = 0; spoke < 12; ++spoke) {
        const double angle = spoke * M_PI / 6;
        const base::Point direction(std::cos(angle), std::sin(angle));
        graphics::Path path;
        path.moveTo({centre.x + direction.x * 3, centre.y + direction.y * 3});
        path.lineTo({centre.x + direction.x * 6, centre.y + direction.y * 6});
        graphics::StrokeStyle stroke;
        stroke.color = ink.withAlpha(0.25 + 0.75 * spoke / 11);
        stroke.width = 1.5;
        stroke.cap = graphics::LineCap::Round;
        canvas.strokePath(path, stroke);
    }
}

// Before system 7 the status bar is an opaque black strip; from 7 on it is
// transparent over the window, its text dark or light by the application's style.
void drawStatusBar(graphics::Canvas& canvas, double width)
{
    const double height = Screen::kStatusBarHeight;
    const bool opaqueBar = device::current().systemVersion < 7;
    const bool light = opaqueBar || Application::shared().statusBarStyle() == StatusBarStyle::LightContent;
    if (opaqueBar)
        canvas.fillRect(base::Rect(0, 0, width, height), base::Color::black());
    const base::Color ink = light ? base::Color::white() : base::Color::black();
    graphics::TextStyle clock;
    clock.font = graphics::Font::boldSystemFont(12);
    clock.alignment = graphics::TextAlignment::Center;
    clock.centersVertically = true;
    const std::string time = QDateTime::currentDateTime().toString("HH:mm").toStdString();
    canvas.drawText(graphics::layOutText(time, clock, {width, height}).lines, clock.font, {0, 0}, ink);
    // The battery: an outline, its charge and the terminal.
    const base::Rect battery(width - 32, 6, 22, 9);
    graphics::StrokeStyle outline;
    outline.color = ink;
    canvas.strokePath(graphics::Path::roundedRect(battery, 2), outline);
    canvas.fillRect(battery.insetBy(2, 2), ink);
    canvas.fillRect(base::Rect(battery.maxX() + 1, battery.minY() + 3, 1.5, 3), ink);
    if (Application::shared().isNetworkActivityIndicatorVisible())
        drawActivitySpinner(canvas, {battery.minX() - 12, height / 2}, ink);
}

}  // namespace

WindowHost::WindowHost(Window& window)
    : window_(window),
      scale_(Screen::scale()),
      frame_(pixels(window.bounds().width(), scale_), pixels(window.bounds().height(), scale_)),
      pointer_([this](const std::vector<TouchDispatcher::Update>& updates) {
          window_.touchDispatcher().handle(updates, AnimationClock::shared().now());
      })
{
    window_.setHost(this);
    window_.layer()->setChangeObserver([this] { setNeedsFrame(); });
}

WindowHost::~WindowHost()
{
    window_.layer()->setChangeObserver({});
    if (window_.host() == this)
        window_.setHost(nullptr);
}

bool WindowHost::needsFrame() const
{
    return dirty_ || AnimationClock::shared().hasRunningAnimations();
}

void WindowHost::setNeedsFrame()
{
    if (dirty_)
        return;
    dirty_ = true;
    scheduleFrame();
}

const graphics::Bitmap& WindowHost::renderFrame()
{
    Layer& root = *window_.layer();
    // Changes made while laying out belong to this frame.
    root.prepareTreeForRendering();
    dirty_ = false;
    RenderOptions options;
    options.scale = scale_;
    options.opaque = true;
    Renderer::renderInto(root, frame_, options);
    graphics::Canvas canvas(frame_, true);
    canvas.scale(scale_, scale_);
    if (window_.hasStatusBar())
        drawStatusBar(canvas, window_.bounds().width());
    return frame_;
}

void WindowHost::scrollWheel(const base::Point& point, const base::Point& delta)
{
    const auto innermost = [&](const std::function<bool(ScrollView&)>& scrolls) {
        for (auto view = window_.hitTest(point); view; view = view->superview()) {
            if (auto* scrollView = dynamic_cast<ScrollView*>(view.get()); scrollView && scrolls(*scrollView))
                return true;
        }
        return false;
    };
    if (innermost([&](ScrollView& view) { return view.scrollByWheel(delta); }) || delta.x != 0)
        return;
    // A wheel turned up and down that nothing there takes that way moves a list that scrolls only sideways.
    innermost([&](ScrollView& view) { return view.scrollSidewaysByWheel(delta.y); });
}

void WindowHost::sendKey(const KeyEvent& key)
{
    window_.sendKey(key);
}

}  // namespace ui
