#include "ui/Window.h"

#include <QGuiApplication>

#include "ui/ScreenHost.h"
#include "ui/Screen.h"
#include "ui/TouchDispatcher.h"
#include "ui/WindowHost.h"

namespace ui {

namespace {

base::Rect screenFrame()
{
    const base::Rect bounds = Screen::bounds();
    return bounds.isEmpty() ? base::Rect(0, 0, 375, 667) : bounds;
}

}  // namespace

std::shared_ptr<Window> Window::create()
{
    return std::shared_ptr<Window>(new Window(screenFrame()));
}

Window::Window(const base::Rect& frame) : View(frame), dispatcher_(std::make_unique<TouchDispatcher>(*this)) {}

Window::~Window()
{
    ownHost_.reset();
}

void Window::makeKeyAndVisible()
{
    visible_ = true;
    // Without a GUI application (tests) the window exists only as a tree.
    if (!host_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        ownHost_ = std::make_unique<ScreenHost>(*this);
    setNeedsDisplay();
}

void Window::setNeedsDisplay()
{
    if (host_)
        host_->setNeedsFrame();
}

std::shared_ptr<Window> Window::window() const
{
    return std::static_pointer_cast<Window>(std::const_pointer_cast<Responder>(shared_from_this()));
}

void Window::sendKey(const KeyEvent& key)
{
    if (const auto responder = firstResponder())
        responder->keyPressed(key);
}

}  // namespace ui
