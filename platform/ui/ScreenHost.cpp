#include "ui/ScreenHost.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "base/Log.h"
#include "graphics/QtImage.h"
#include "ui/AnimationClock.h"
#include "ui/TouchDispatcher.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Room left for the desktop's window frame when fitting the window on the display.
constexpr int kDecorationAllowance = 48;
constexpr int kFirstTouchId = 100;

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
    if (event.text().isEmpty() || !event.text().at(0).isPrint())
        return std::nullopt;
    key.text = event.text().toStdString();
    return key;
}

}  // namespace

class ScreenHost::QtWindow : public QRasterWindow {
public:
    QtWindow(ScreenHost& host, double scale) : host_(host), scale_(scale)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { requestUpdate(); });
    }

    double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        auto& clock = AnimationClock::shared();
        clock.tick();
        if (host_.needsFrame())
            host_.renderFrame();
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width(), height()), graphics::toQImage(host_.lastFrame()));
        painter.end();
        scheduleNext();
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            host_.pointer().press(points(e->position()), e->modifiers() & Qt::AltModifier);
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() & Qt::LeftButton)
            host_.pointer().move(points(e->position()));
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            host_.pointer().release(points(e->position()));
    }

    void wheelEvent(QWheelEvent* e) override
    {
        host_.pointer().wheel(points(e->position()), e->angleDelta().y() / 120.0);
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

    // Frames run while animations do; otherwise the next timer of the clock wakes the window.
    void scheduleNext()
    {
        auto& clock = AnimationClock::shared();
        if (clock.hasRunningAnimations() || host_.needsFrame()) {
            requestUpdate();
            return;
        }
        if (const auto next = clock.nextTimerTime()) {
            const auto delay = std::chrono::milliseconds(std::max(0, int((*next - clock.now()) * 1000) + 1));
            timer_.start(delay);
        }
    }

    ScreenHost& host_;
    double scale_;
    QTimer timer_;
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
    AnimationClock::shared().setWakeHandler([this] { scheduleFrame(); });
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
        qtWindow_->requestUpdate();
}

}  // namespace ui
