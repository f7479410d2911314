/*
 * Implements the top-level view: one key window is tracked in a weak static slot, and the window
 * owns its touch dispatcher, a lazily made keyboard and, under a GUI application, its own screen
 * host. The root controller's view sits at the bottom of the subviews and gets its appearance
 * calls once the window is visible, while other views can be inserted by level. Keys go first to a
 * visible modal button view or modal HUD, then to Escape handling that ends typing or asks the
 * topmost presented controller, then to the first responder.
 */
#include "ui/Window.h"

#include <QGuiApplication>

#include <functional>

#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/ModalButtonView.h"
#include "ui/ProgressHUD.h"
#include "ui/ScreenHost.h"
#include "ui/ScrollView.h"
#include "ui/Screen.h"
#include "ui/TouchDispatcher.h"
#include "ui/ViewController.h"
#include "ui/WindowHost.h"

namespace ui {

namespace {

base::Rect screenFrame()
{
    const base::Rect bounds = Screen::bounds();
    // When Screen reports empty bounds, a fixed fallback frame is used so the window never starts
    // empty.
    return bounds.isEmpty() ? base::Rect(0, 0, 375, 667) : bounds;
}

std::weak_ptr<Window>& keyWindowSlot()
{
    // Being weak, the slot does not keep the key window alive; keyWindow returns null once that
    // window is destroyed.
    static std::weak_ptr<Window> slot;
    return slot;
}

}  // namespace

std::shared_ptr<Window> Window::keyWindow()
{
    return keyWindowSlot().lock();
}

std::shared_ptr<Window> Window::create()
{
    return std::shared_ptr<Window>(new Window(screenFrame()));
}

Window::Window(const base::Rect& frame) : View(frame), dispatcher_(std::make_unique<TouchDispatcher>(*this)) {}

Window::~Window()
{
    // The keyboard and host are both built with a reference to this window, so they are released
    // explicitly, in this order, at the start of destruction.
    keyboard_.reset();
    ownHost_.reset();
}

void Window::makeKeyAndVisible()
{
    visible_ = true;
    keyWindowSlot() = std::static_pointer_cast<Window>(sharedView());
    // The root gets its appearance calls before any host is made, so they run before the first
    // frame is requested.
    showRootViewController();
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

void Window::setFirstResponder(std::weak_ptr<Responder> responder)
{
    const auto before = firstResponder_.lock();
    const auto after = responder.lock();
    firstResponder_ = std::move(responder);
    // Setting the same responder again only stores the pointer: no resign, become, keyboard or
    // host calls follow.
    if (before == after)
        return;
    if (before)
        before->didResignFirstResponder();
    if (after)
        after->didBecomeFirstResponder();
    // The keyboard follows the new responder: shown with its accessory view and return key when it
    // takes text, otherwise hidden if it was ever made.
    const bool takesText = after && after->takesTextInput();
    if (takesText) {
        keyboard().show(after->inputAccessoryView(), after->returnKeyType());
        after->keyboardDidAppear();
    } else if (keyboard_)
        keyboard_->hide();
    if (host_)
        host_->textInputChanged(takesText);
}

Keyboard& Window::keyboard()
{
    if (!keyboard_)
        keyboard_ = std::make_unique<Keyboard>(*this);
    return *keyboard_;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == rootViewController_)
        return;
    if (const auto old = std::exchange(rootViewController_, nullptr)) {
        old->dropPresentedChain();
        old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    rootViewController_ = std::move(controller);
    if (!rootViewController_)
        return;
    const auto& view = rootViewController_->view();
    View::performWithoutAnimation([&] { view->setFrame(bounds()); });
    // Index 0 keeps the root view below every other window subview.
    insertSubview(view, 0);
    // Before makeKeyAndVisible the appearance calls wait; showRootViewController sends them then.
    if (visible_)
        showRootViewController();
}

void Window::showRootViewController()
{
    // Only a fully disappeared root is shown, so repeated calls send no extra callbacks.
    if (!rootViewController_ || rootViewController_->appearanceState() != AppearanceState::Disappeared)
        return;
    rootViewController_->beginAppearanceTransition(true, false);
    rootViewController_->endAppearanceTransition();
}

WindowLevel Window::levelOf(const View* view) const
{
    // Linear scan over the recorded levels; a view never given a level counts as Normal.
    for (const auto& [weak, level] : levels_) {
        if (weak.lock().get() == view)
            return level;
    }
    return WindowLevel::Normal;
}

void Window::addSubviewAtLevel(const std::shared_ptr<View>& view, WindowLevel level)
{
    // Drops expired entries and any old entry for this view, so each view keeps at most one level.
    std::erase_if(levels_, [&](const auto& entry) { return entry.first.expired() || entry.first.lock() == view; });
    view->removeFromSuperview();
    std::size_t index = 0;
    // Inserts after every subview at the same or a lower level: with levels Normal, Normal, then a
    // higher one, a new Normal view gets index 2, above the Normal views and below the higher one.
    for (const auto& child : subviews()) {
        if (levelOf(child.get()) > level)
            break;
        ++index;
    }
    levels_.push_back({view, level});
    insertSubview(view, index);
}

void Window::endIgnoringInteractionEvents()
{
    // The counter never drops below zero, so an extra end is ignored; nested begins need as many
    // ends.
    if (ignoringInteraction_ > 0)
        --ignoringInteraction_;
}

std::shared_ptr<View> Window::hitTest(const base::Point& point)
{
    // While input is ignored no view is hit, so touches reach nothing.
    return isIgnoringInteractionEvents() ? nullptr : View::hitTest(point);
}

bool Window::hasStatusBar() const
{
    return !Screen::bounds().isEmpty() && !Application::shared().isStatusBarHidden();
}

void Window::statusBarTapped()
{
    std::vector<ScrollView*> candidates;
    const std::function<void(View&)> collect = [&](View& view) {
        if (view.isHidden() || view.alpha() < 0.01)
            return;
        if (auto* scroll = dynamic_cast<ScrollView*>(&view); scroll && scroll->scrollsToTop())
            candidates.push_back(scroll);
        for (const auto& child : view.subviews())
            collect(*child);
    };
    collect(*this);
    // Scrolls only when exactly one visible scroll view opts in; with none or several the tap does
    // nothing.
    if (candidates.size() == 1)
        candidates.front()->scrollToTop();
}

void Window::sendKey(const KeyEvent& key)
{
    // A modal view takes every key: a button view gets Escape and Return, while a modal HUD
    // swallows them with no action.
    if (const auto modal = modalView()) {
        if (const auto buttons = std::dynamic_pointer_cast<ModalButtonView>(modal)) {
            if (key.key == Key::Escape)
                buttons->handleEscape();
            else if (key.key == Key::Return)
                buttons->handleReturn();
        }
        return;
    }
    // An Escape that nothing handles still goes on to the first responder.
    if (key.key == Key::Escape && handleEscape())
        return;
    if (const auto responder = firstResponder())
        responder->keyPressed(key);
}

std::shared_ptr<View> Window::modalView() const
{
    const auto& views = subviews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (const auto buttons = std::dynamic_pointer_cast<ModalButtonView>(*it); buttons && buttons->isVisible())
            return buttons;
        if (const auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it); hud && hud->isModal())
            return hud;
    }
    return nullptr;
}

bool Window::handleEscape()
{
    // Screens on the move take no input.
    if (isIgnoringInteractionEvents())
        return true;
    // As the keyboard's own dismissal: typing ends before anything closes.
    if (const auto responder = firstResponder(); responder && responder->takesTextInput()) {
        responder->resignFirstResponder();
        return true;
    }
    // Follows presentedViewController links from the root to the topmost presented screen, the
    // only controller asked.
    auto top = rootViewController_;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top && top->handleEscape();
}

}  // namespace ui
