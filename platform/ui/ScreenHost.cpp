#include "ui/ScreenHost.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "base/Log.h"
#include "graphics/Bitmap.h"
#include "ui/AnimationClock.h"
#include "ui/TouchDispatcher.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Room left for the desktop's window frame when fitting the window on the display.
constexpr int kDecorationAllowance = 48;
constexpr int kFirstTouchId = 100;
constexpr int kFrameIntervalMs = 16;
// Three lines of text.
constexpr double kWheelStepPoints = 60;
constexpr int kMinuteMs = 60'000;

double windowScaleSetting(const base::Size& points)
{
    if (const char* value = std::getenv("KADRIX_WINDOW_SCALE")) {
        const double scale = std::atof(value);
        if (scale > 0 && scale <= 4)
            return scale;
        base::log("KADRIX_WINDOW_SCALE %@ is not a scale between 0 and 4; ignored", value);
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || points.width <= 0 || points.height <= 0)
        return 1;
    const QRect available = screen->availableGeometry();
    return std::clamp(std::min((available.height() - kDecorationAllowance) / points.height,
                               available.width() / points.width),
                      0.25, 1.0);
}

// The frame's pixels seen as a QImage, without a copy: valid while the frame lives.
QImage frameImage(const graphics::Bitmap& frame)
{
    if (frame.isEmpty())
        return {};
    return QImage(frame.data(), frame.width(), frame.height(), qsizetype(frame.bytesPerRow()),
                  QImage::Format_RGBA8888_Premultiplied);
}

std::optional<KeyEvent> keyEventFor(const QKeyEvent& event)
{
    static const std::pair<int, Key> keys[] = {
        {Qt::Key_Backspace, Key::Backspace}, {Qt::Key_Delete, Key::Delete}, {Qt::Key_Return, Key::Return},
        {Qt::Key_Enter, Key::Return},        {Qt::Key_Tab, Key::Tab},       {Qt::Key_Escape, Key::Escape},
        {Qt::Key_Left, Key::Left},           {Qt::Key_Right, Key::Right},   {Qt::Key_Up, Key::Up},
        {Qt::Key_Down, Key::Down},           {Qt::Key_Home, Key::Home},     {Qt::Key_End, Key::End},
    };
    KeyEvent key;
    key.shift = event.modifiers() & Qt::ShiftModifier;
    key.control = event.modifiers() & Qt::ControlModifier;
    key.alt = event.modifiers() & Qt::AltModifier;
    for (const auto& [qtKey, k] : keys) {
        if (event.key() == qtKey) {
            key.key = k;
            return key;
        }
    }
    // With Ctrl a letter comes as a control character; the letter is what counts.
    if (key.control && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
        key.text = std::string(1, char('a' + (event.key() - Qt::Key_A)));
        return key;
    }
    if (event.text().isEmpty() || !event.text().at(0).isPrint())
        return std::nullopt;
    key.text = event.text().toStdString();
    return key;
}

}  // namespace

// A QRasterWindow paints on an update request only what update() marked dirty,
// so every frame is asked for with update(). Timers of the clock run from their
// own wake-up and ask for a frame only when they changed something; the status
// bar's clock wakes the window when its minute turns.
class ScreenHost::QtWindow : public QRasterWindow {
public:
    QtWindow(ScreenHost& host, double scale) : host_(host), scale_(scale)
    {
        for (QTimer* timer : {&clockTimer_, &frameTimer_, &minuteTimer_}) {
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
        }
        QObject::connect(&clockTimer_, &QTimer::timeout, this, [this] {
            AnimationClock::shared().tick();
            scheduleNext();
        });
        QObject::connect(&frameTimer_, &QTimer::timeout, this, [this] { update(); });
        QObject::connect(&minuteTimer_, &QTimer::timeout, this, [this] { host_.setNeedsFrame(); });
    }

    double scale() const { return scale_; }

    // Frames run while animations do or something changed; the clock's next
    // timer wakes the window whether it paints or not (it may be hidden).
    void scheduleNext()
    {
        auto& clock = AnimationClock::shared();
        if (const auto next = clock.nextTimerTime())
            clockTimer_.start(std::chrono::milliseconds(std::max(0, int(std::ceil((*next - clock.now()) * 1000)))));
        else
            clockTimer_.stop();
        if (host_.needsFrame() && !frameTimer_.isActive()) {
            const int sinceFrame = lastFrame_.isValid() ? int(lastFrame_.elapsed()) : kFrameIntervalMs;
            frameTimer_.start(std::chrono::milliseconds(std::max(0, kFrameIntervalMs - sinceFrame)));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        lastFrame_.start();
        AnimationClock::shared().tick();
        if (host_.needsFrame())
            host_.renderFrame();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width(), height()), frameImage(host_.lastFrame()));
        painter.end();
        minuteTimer_.start(untilNextMinute());
        scheduleNext();
    }

    // The left button is one finger, with Alt two. Window managers often keep
    // Alt+drag for moving windows, so the right button gives two fingers too.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (pressButton_ != Qt::NoButton)
            return;
        const bool alt = e->modifiers() & Qt::AltModifier;
        if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
            pressButton_ = e->button();
            host_.pointer().press(points(e->position()), alt || e->button() == Qt::RightButton);
        }
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() & pressButton_)
            host_.pointer().move(points(e->position()));
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (pressButton_ == Qt::NoButton || e->button() != pressButton_)
            return;
        pressButton_ = Qt::NoButton;
        host_.pointer().release(points(e->position()));
    }

    // The wheel scrolls as a desktop program's does; Ctrl+wheel pinches.
    void wheelEvent(QWheelEvent* e) override
    {
        const QPoint angle = e->angleDelta();
        if (e->modifiers() & Qt::ControlModifier) {
            host_.pointer().wheel(points(e->position()), angle.y() / double(QWheelEvent::DefaultDeltasPerStep));
            return;
        }
        // A touchpad gives pixels; a wheel gives steps of a few lines. Turning
        // the wheel away from you shows what is above.
        const QPointF moved = e->pixelDelta().isNull()
                                  ? QPointF(angle) * (kWheelStepPoints / double(QWheelEvent::DefaultDeltasPerStep))
                                  : QPointF(e->pixelDelta()) / scale_;
        host_.scrollWheel(points(e->position()), {-moved.x(), -moved.y()});
    }

    void touchEvent(QTouchEvent* e) override
    {
        e->accept();
        const double now = AnimationClock::shared().now();
        if (e->type() == QEvent::TouchCancel) {
            host_.window().touchDispatcher().cancelAll(now);
            return;
        }
        std::vector<TouchDispatcher::Update> updates;
        for (const QEventPoint& point : e->points()) {
            TouchPhase phase = TouchPhase::Moved;
            if (point.state() == QEventPoint::Pressed)
                phase = TouchPhase::Began;
            else if (point.state() == QEventPoint::Released)
                phase = TouchPhase::Ended;
            else if (point.state() == QEventPoint::Stationary)
                continue;
            updates.push_back({kFirstTouchId + point.id(), phase, points(point.position())});
        }
        host_.window().touchDispatcher().handle(updates, now);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        if (const auto key = keyEventFor(*e))
            host_.sendKey(*key);
    }

    // Text from an input method (composed characters, a desktop's on-screen
    // keyboard) goes to the first responder like typed keys.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::InputMethodQuery) {
            auto* query = static_cast<QInputMethodQueryEvent*>(e);
            const auto responder = host_.window().firstResponder();
            query->setValue(Qt::ImEnabled, bool(responder && responder->takesTextInput()));
            query->accept();
            return true;
        }
        if (e->type() == QEvent::InputMethod) {
            const QString text = static_cast<QInputMethodEvent*>(e)->commitString();
            if (!text.isEmpty()) {
                KeyEvent key;
                key.text = text.toStdString();
                host_.sendKey(key);
            }
            e->accept();
            return true;
        }
        return QRasterWindow::event(e);
    }

    QObject* focusObject() const override { return const_cast<QtWindow*>(this); }

private:
    base::Point points(const QPointF& p) const { return {p.x() / scale_, p.y() / scale_}; }

    static std::chrono::milliseconds untilNextMinute()
    {
        const QTime now = QTime::currentTime();
        return std::chrono::milliseconds(kMinuteMs - (now.second() * 1000 + now.msec()));
    }

    ScreenHost& host_;
    double scale_;
    // The button of the press under way, which alone moves and lifts it.
    Qt::MouseButton pressButton_ = Qt::NoButton;
    QElapsedTimer lastFrame_;
    // Runs the clock's next timer.
    QTimer clockTimer_;
    // Paces the frames of animations.
    QTimer frameTimer_;
    // Redraws the status bar when its clock turns.
    QTimer minuteTimer_;
};

ScreenHost::ScreenHost(Window& window) : WindowHost(window)
{
    const base::Size size = window.bounds().size;
    qtWindow_ = std::make_unique<QtWindow>(*this, windowScaleSetting(size));
    qtWindow_->setTitle("Kadrix");
    const QSize pixels(int(std::lround(size.width * qtWindow_->scale())), int(std::lround(size.height * qtWindow_->scale())));
    qtWindow_->setMinimumSize(pixels);
    qtWindow_->setMaximumSize(pixels);
    qtWindow_->resize(pixels);
    AnimationClock::shared().setWakeHandler([this] { qtWindow_->scheduleNext(); });
    qtWindow_->show();
    qtWindow_->requestActivate();
}

ScreenHost::~ScreenHost()
{
    AnimationClock::shared().setWakeHandler({});
}

void ScreenHost::textInputChanged(bool takesText)
{
    QInputMethod* method = QGuiApplication::inputMethod();
    method->update(Qt::ImEnabled);
    if (takesText)
        method->show();
    else
        method->hide();
}

void ScreenHost::scheduleFrame()
{
    if (qtWindow_)
        qtWindow_->scheduleNext();
}

}  // namespace ui
