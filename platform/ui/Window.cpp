#include "ui/Window.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

#include "device/Device.h"
#include "ui/Application.h"

namespace ui {

namespace {

constexpr double kStatusBarHeight = 20;

base::Size screenSize()
{
    const auto screen = device::current().screen;
    return screen ? screen->bounds : base::Size{375, 667};
}

class RasterWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRectF(0, 0, width(), height()), Qt::black);
        drawStatusBar(p);
    }

private:
    void drawStatusBar(QPainter& p)
    {
        const bool light = Application::shared().statusBarStyle() == StatusBarStyle::LightContent;
        p.setPen(light ? Qt::white : Qt::black);
        if (!light)
            p.fillRect(QRectF(0, 0, width(), kStatusBarHeight), Qt::white);
        QFont font = p.font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, width(), kStatusBarHeight), Qt::AlignCenter,
                   QDateTime::currentDateTime().toString("HH:mm"));
    }
};

}  // namespace

struct Window::Impl {
    std::unique_ptr<RasterWindow> window;
};

std::shared_ptr<Window> Window::create()
{
    return std::shared_ptr<Window>(new Window());
}

Window::Window() : impl_(std::make_unique<Impl>())
{
    // Without a GUI application (tests) the window exists only as a size.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    impl_->window = std::make_unique<RasterWindow>();
    const base::Size size = screenSize();
    impl_->window->setTitle("Kadrix");
    const QSize pixels(int(size.width), int(size.height));
    impl_->window->resize(pixels);
    impl_->window->setMinimumSize(pixels);
    impl_->window->setMaximumSize(pixels);
}

Window::~Window() = default;

base::Rect Window::bounds() const
{
    return base::Rect({0, 0}, screenSize());
}

void Window::makeKeyAndVisible()
{
    if (impl_->window) {
        impl_->window->show();
        impl_->window->requestActivate();
    }
}

bool Window::isVisible() const
{
    return impl_->window && impl_->window->isVisible();
}

void Window::setNeedsDisplay()
{
    if (impl_->window)
        impl_->window->update();
}

}  // namespace ui
