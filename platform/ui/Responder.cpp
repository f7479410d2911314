#include "ui/Responder.h"

#include "ui/Window.h"

namespace ui {

void Responder::touchesBegan(const TouchSet& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

void Responder::keyPressed(const KeyEvent& key)
{
    if (auto next = nextResponder())
        next->keyPressed(key);
}

bool Responder::becomeFirstResponder()
{
    const auto window = responderWindow();
    if (!window || !canBecomeFirstResponder())
        return false;
    const auto current = window->firstResponder();
    if (current.get() == this)
        return true;
    if (current && !current->resignFirstResponder())
        return false;
    window->setFirstResponder(weak_from_this());
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!canResignFirstResponder())
        return false;
    if (const auto window = responderWindow(); window && window->firstResponder().get() == this)
        window->setFirstResponder({});
    return true;
}

bool Responder::isFirstResponder() const
{
    const auto window = responderWindow();
    return window && window->firstResponder().get() == this;
}

}  // namespace ui
