#include "ui/PageViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/PanGestureRecognizer.h"

namespace ui {

namespace {

// How much of the finger's movement shows where there is no page to go to.
constexpr double kEndResistance = 0.3;

}  // namespace

std::shared_ptr<PageViewController> PageViewController::create()
{
    return std::shared_ptr<PageViewController>(new PageViewController());
}

void PageViewController::viewDidLoad()
{
    view()->setClipsToBounds(true);
    std::weak_ptr<PageViewController> weak = std::static_pointer_cast<PageViewController>(sharedController());
    pan_ = PanGestureRecognizer::create([weak](GestureRecognizer& recognizer) {
        if (const auto self = weak.lock())
            self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
    });
    pan_->setMaximumNumberOfTouches(1);
    pan_->setDelegate(std::weak_ptr<GestureRecognizerDelegate>(std::static_pointer_cast<PageViewController>(sharedController())));
    view()->addGestureRecognizer(pan_);
    if (const auto page = current())
        showPage(page);
}

void PageViewController::viewWillAppear(bool)
{
    View::performWithoutAnimation([&] { placePages(offset_); });
}

std::vector<std::shared_ptr<ViewController>> PageViewController::childViewControllersForAppearance() const
{
    return pages_;
}

bool PageViewController::isOnScreen() const
{
    return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

bool PageViewController::gestureRecognizerShouldBegin(GestureRecognizer& recognizer)
{
    if (&recognizer != pan_.get())
        return true;
    // Sideways only, one swipe at a time; upright drags belong to the pages.
    const base::Point t = pan_->translationInView(view().get());
    return !pending_ && pendingSide_ == 0 && std::abs(t.x) > std::abs(t.y) && current();
}

void PageViewController::showPage(const std::shared_ptr<ViewController>& page)
{
    if (page->parentViewController().get() != this)
        addChildViewController(page);
    const auto& pageView = page->view();
    View::performWithoutAnimation([&] { pageView->setFrame(view()->bounds()); });
    if (pageView->superview() != view())
        view()->addSubview(pageView);
    page->didMoveToParentViewController(this);
}

void PageViewController::removePage(const std::shared_ptr<ViewController>& page)
{
    page->willMoveToParentViewController(nullptr);
    if (page->isViewLoaded())
        page->view()->removeFromSuperview();
    page->removeFromParentViewController();
}

void PageViewController::placePages(double offset)
{
    offset_ = offset;
    const base::Rect bounds = view()->bounds();
    if (const auto page = current())
        page->view()->setFrame(bounds.offsetBy(offset, 0));
    if (pending_)
        pending_->view()->setFrame(bounds.offsetBy(offset - pendingSide_ * bounds.width(), 0));
}

void PageViewController::handlePan(PanGestureRecognizer& pan)
{
    const double dx = pan.translationInView(view().get()).x;
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        beginSwipe(dx);
        moveSwipe(dx);
        break;
    case GestureRecognizerState::Changed:
        moveSwipe(dx);
        break;
    case GestureRecognizerState::Ended:
        endSwipe(dx, pan.velocityInView(view().get()).x);
        break;
    case GestureRecognizerState::Cancelled:
        endSwipe(0, 0);
        break;
    default:
        break;
    }
}

void PageViewController::beginSwipe(double dx)
{
    pendingSide_ = dx < 0 ? -1 : 1;
    const auto source = dataSource_.lock();
    const auto page = current();
    pending_ = source ? (pendingSide_ < 0 ? source->viewControllerAfter(*this, *page)
                                          : source->viewControllerBefore(*this, *page))
                      : nullptr;
    if (!pending_)
        return;
    addChildViewController(pending_);
    view()->addSubview(pending_->view());
    if (isOnScreen()) {
        page->beginAppearanceTransition(false, true);
        pending_->beginAppearanceTransition(true, true);
    }
    if (const auto delegate = delegate_.lock())
        delegate->willTransitionToViewControllers(*this, {pending_});
}

void PageViewController::moveSwipe(double dx)
{
    const double width = view()->bounds().width();
    if (!pending_) {
        placePages(dx * kEndResistance);
        return;
    }
    placePages(pendingSide_ < 0 ? std::clamp(dx, -width, 0.0) : std::clamp(dx, 0.0, width));
}

void PageViewController::endSwipe(double /*dx*/, double velocity)
{
    const double width = view()->bounds().width();
    const bool far = std::abs(offset_) > width / 2;
    const bool flicked = velocity * pendingSide_ > kFlickVelocity && offset_ * pendingSide_ > 0;
    const bool completed = pending_ && (far || flicked);
    if (pending_ && !completed && isOnScreen()) {
        pending_->beginAppearanceTransition(false, true);
        current()->beginAppearanceTransition(true, true);
    }
    const double target = completed ? pendingSide_ * width : 0;
    const double duration = width > 0 ? kTurnDuration * std::abs(target - offset_) / width : 0;
    const auto self = std::static_pointer_cast<PageViewController>(sharedController());
    View::animate(duration, 0, AnimationCurve::EaseOut, [&] { placePages(target); },
                  [self, completed](bool) { self->finishSwipe(completed); });
}

void PageViewController::finishSwipe(bool completed)
{
    const auto previous = pages_;
    const auto old = current();
    const auto pending = std::exchange(pending_, nullptr);
    pendingSide_ = 0;
    if (pending) {
        const auto& gone = completed ? old : pending;
        const auto& shown = completed ? pending : old;
        removePage(gone);
        pages_ = {shown};
        gone->endAppearanceTransition();
        shown->endAppearanceTransition();
        if (completed)
            shown->didMoveToParentViewController(this);
    }
    placePages(0);
    if (pending) {
        if (const auto delegate = delegate_.lock())
            delegate->didFinishAnimating(*this, true, previous, completed);
    }
}

void PageViewController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                            PageDirection direction, bool animated,
                                            std::function<void(bool finished)> completion)
{
    const auto next = controllers.empty() ? nullptr : controllers.front();
    const auto old = current();
    if (!next || next == old) {
        if (completion)
            completion(bool(next));
        return;
    }
    pages_ = {next};
    if (!isViewLoaded()) {
        if (old)
            removePage(old);
        addChildViewController(next);
        next->didMoveToParentViewController(this);
        if (completion)
            completion(true);
        return;
    }
    addChildViewController(next);
    const base::Rect bounds = view()->bounds();
    const double side = direction == PageDirection::Forward ? -1 : 1;
    const auto& nextView = next->view();
    View::performWithoutAnimation([&] { nextView->setFrame(bounds.offsetBy(-side * bounds.width(), 0)); });
    view()->addSubview(nextView);
    const bool shown = isOnScreen();
    if (shown) {
        if (old)
            old->beginAppearanceTransition(false, animated);
        next->beginAppearanceTransition(true, animated);
    }
    const auto self = std::static_pointer_cast<PageViewController>(sharedController());
    View::animate(animated ? kTurnDuration : 0, 0, AnimationCurve::EaseInOut, [&] {
        nextView->setFrame(bounds);
        if (old && old->isViewLoaded())
            old->view()->setFrame(bounds.offsetBy(side * bounds.width(), 0));
    }, [self, old, next, completion = std::move(completion)](bool) {
        if (old) {
            self->removePage(old);
            old->endAppearanceTransition();
        }
        next->didMoveToParentViewController(self.get());
        next->endAppearanceTransition();
        if (completion)
            completion(true);
    });
}

}  // namespace ui
