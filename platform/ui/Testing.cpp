#include "ui/Testing.h"

#include <QGuiApplication>
#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

#include "base/Log.h"
#include "dispatch/Testing.h"
#include "graphics/ImageCodec.h"
#include "graphics/TextLayout.h"
#include "ui/AnimationClock.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TouchDispatcher.h"
#include "ui/Transaction.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui::testing {

namespace {

using Update = TouchDispatcher::Update;

// Ids of injected touches, apart from those of the pointer.
constexpr int kInjectedTouch = 1000;
constexpr double kTapHold = 0.05;
constexpr double kTapGap = 0.1;
constexpr double kFingerSpacing = 20;

struct Target {
    Window* window = nullptr;
    const View* view = nullptr;
};

std::optional<Target> targetFor(const View& view)
{
    const auto window = view.window();
    if (!window || !window->host()) {
        base::log("ui::testing: the view is not in a window with a host; no touches sent");
        return std::nullopt;
    }
    return Target{window.get(), &view};
}

void send(const Target& target, const std::vector<Update>& updates)
{
    target.window->touchDispatcher().handle(updates, AnimationClock::shared().now());
}

// Updates of several fingers of the same phase at points of the view.
std::vector<Update> fingers(const Target& target, TouchPhase phase, const std::vector<base::Point>& points)
{
    std::vector<Update> updates;
    for (std::size_t i = 0; i < points.size(); ++i)
        updates.push_back({kInjectedTouch + int(i), phase, target.view->convertPoint(points[i], nullptr)});
    return updates;
}

std::vector<base::Point> row(const base::Point& center, int count)
{
    std::vector<base::Point> points;
    for (int i = 0; i < count; ++i)
        points.push_back({center.x + (i - (count - 1) / 2.0) * kFingerSpacing, center.y});
    return points;
}

int stepsFor(double duration)
{
    return std::max(2, int(std::lround(duration / kFrame)));
}

// Fingers moving from one set of points to another over the duration, one step a frame.
void stroke(const Target& target, const std::function<std::vector<base::Point>(double)>& pointsAt, double duration)
{
    send(target, fingers(target, TouchPhase::Began, pointsAt(0)));
    const int steps = stepsFor(duration);
    for (int i = 1; i <= steps; ++i) {
        advance(duration / steps);
        send(target, fingers(target, TouchPhase::Moved, pointsAt(double(i) / steps)));
    }
    send(target, fingers(target, TouchPhase::Ended, pointsAt(1)));
}

}  // namespace

void setUp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "kadrix-tests";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    AnimationClock::shared().useVirtualTime();
}

double now()
{
    return AnimationClock::shared().now();
}

void advance(double seconds)
{
    auto& clock = AnimationClock::shared();
    Transaction::flush();
    drainMainQueue();
    const double end = clock.now() + std::max(0.0, seconds);
    while (clock.now() < end - 1e-9) {
        clock.advanceTo(std::min(end, clock.now() + kFrame));
        drainMainQueue();
    }
}

void drainMainQueue()
{
    dispatch::testing::runMainQueueUntilIdle();
}

bool tap(const View& view, const base::Point& point, int taps, int fingerCount)
{
    const auto target = targetFor(view);
    if (!target)
        return false;
    const auto points = row(point, fingerCount);
    for (int i = 0; i < taps; ++i) {
        if (i > 0)
            advance(kTapGap);
        send(*target, fingers(*target, TouchPhase::Began, points));
        advance(kTapHold);
        send(*target, fingers(*target, TouchPhase::Ended, points));
    }
    return true;
}

bool longPress(const View& view, const base::Point& point, double duration)
{
    const auto target = targetFor(view);
    if (!target)
        return false;
    send(*target, fingers(*target, TouchPhase::Began, {point}));
    advance(duration);
    send(*target, fingers(*target, TouchPhase::Ended, {point}));
    return true;
}

bool drag(const View& view, const base::Point& from, const base::Point& to, double duration, int fingerCount)
{
    const auto target = targetFor(view);
    if (!target)
        return false;
    stroke(*target, [&](double t) {
        return row({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, fingerCount);
    }, duration);
    return true;
}

bool pinch(const View& view, const base::Point& center, double startDistance, double endDistance, double duration)
{
    const auto target = targetFor(view);
    if (!target)
        return false;
    stroke(*target, [&](double t) {
        const double half = (startDistance + (endDistance - startDistance) * t) / 2;
        return std::vector<base::Point>{{center.x - half, center.y}, {center.x + half, center.y}};
    }, duration);
    return true;
}

bool rotate(const View& view, const base::Point& center, double radius, double radians, double duration)
{
    const auto target = targetFor(view);
    if (!target)
        return false;
    stroke(*target, [&](double t) {
        const double a = radians * t;
        const base::Point offset{radius * std::cos(a), radius * std::sin(a)};
        return std::vector<base::Point>{{center.x - offset.x, center.y - offset.y},
                                        {center.x + offset.x, center.y + offset.y}};
    }, duration);
    return true;
}

bool touchDown(const View& view, int id, const base::Point& point)
{
    const auto target = targetFor(view);
    if (target)
        send(*target, {{kInjectedTouch + id, TouchPhase::Began, view.convertPoint(point, nullptr)}});
    return bool(target);
}

bool touchMove(const View& view, int id, const base::Point& point)
{
    const auto target = targetFor(view);
    if (target)
        send(*target, {{kInjectedTouch + id, TouchPhase::Moved, view.convertPoint(point, nullptr)}});
    return bool(target);
}

bool touchUp(const View& view, int id, const base::Point& point)
{
    const auto target = targetFor(view);
    if (target)
        send(*target, {{kInjectedTouch + id, TouchPhase::Ended, view.convertPoint(point, nullptr)}});
    return bool(target);
}

void typeText(Window& window, const std::string& text)
{
    const QString all = QString::fromStdString(text);
    for (int i = 0; i < all.size();) {
        const int length = all.at(i).isHighSurrogate() && i + 1 < all.size() ? 2 : 1;
        KeyEvent key;
        key.text = all.mid(i, length).toStdString();
        window.sendKey(key);
        i += length;
    }
}

void pressKey(Window& window, Key key)
{
    KeyEvent event;
    event.key = key;
    window.sendKey(event);
}

std::shared_ptr<graphics::Image> snapshot(View& view, double scale)
{
    RenderOptions options;
    options.scale = scale;
    return Renderer::render(*view.layer(), options);
}

bool writePNG(View& view, const std::filesystem::path& file, double scale)
{
    const auto image = snapshot(view, scale);
    if (!image)
        return false;
    const auto data = graphics::encodePNG(*image);
    if (!data)
        return false;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data->data()), std::streamsize(data->size()));
    return bool(out);
}

base::Color colorAt(const graphics::Image& image, const base::Point& point)
{
    const auto& bitmap = image.bitmap();
    const int x = int(std::floor(point.x * image.scale())), y = int(std::floor(point.y * image.scale()));
    if (!bitmap || x < 0 || y < 0 || x >= bitmap->width() || y >= bitmap->height())
        return base::Color::clear();
    const std::uint8_t* p = bitmap->pixel(x, y);
    const double a = p[3] / 255.0;
    if (a == 0)
        return base::Color::clear();
    // Stored premultiplied.
    return {p[0] / 255.0 / a, p[1] / 255.0 / a, p[2] / 255.0 / a, a};
}

namespace {

// A text this much wider than its label shows whole: the sizes are fractional.
constexpr double kFitTolerance = 0.5;

void collectCutLabels(const View& view, const base::Rect& visible, std::vector<CutLabel>& cut)
{
    if (view.isHidden() || view.alpha() < 0.01)
        return;
    const base::Rect shown = view.convertRect(view.bounds(), nullptr);
    const base::Rect inside = view.clipsToBounds() ? visible.intersection(shown) : visible;
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        if (label->numberOfLines() == 1 && !label->text().empty() && !visible.intersection(shown).isEmpty()) {
            graphics::Font drawn = label->font();
            drawn.pointSize = label->drawnFontSize();
            const double needed = graphics::boundingSize(label->text(), drawn).width;
            if (needed > label->bounds().width() + kFitTolerance)
                cut.push_back({label->text(), needed, label->bounds().width()});
        }
    }
    for (const auto& subview : view.subviews())
        collectCutLabels(*subview, inside, cut);
}

}  // namespace

std::vector<CutLabel> cutLabels(const View& view)
{
    std::vector<CutLabel> cut;
    const auto window = view.window();
    const base::Rect screen = window ? window->bounds() : view.convertRect(view.bounds(), nullptr);
    collectCutLabels(view, screen, cut);
    return cut;
}

}  // namespace ui::testing
