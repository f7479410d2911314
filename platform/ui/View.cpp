#include "ui/View.h"

#include <algorithm>

#include "graphics/BitmapContext.h"
#include "ui/GestureRecognizer.h"
#include "ui/MainThread.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The innermost animation block decides how a view's change animates.
struct BlockContext {
    double duration = 0;
    double delay = 0;
    Timing timing;
    std::shared_ptr<CompletionGroup> group;
    bool animates = true;
};

thread_local std::vector<BlockContext> blockContexts;

const base::Color kSystemTint = base::Color::rgb(0, 122 / 255.0, 1);

}  // namespace

ContentsGravity gravityForContentMode(ContentMode mode)
{
    switch (mode) {
    case ContentMode::ScaleAspectFit:
        return ContentsGravity::ResizeAspect;
    case ContentMode::ScaleAspectFill:
        return ContentsGravity::ResizeAspectFill;
    case ContentMode::Center:
        return ContentsGravity::Center;
    case ContentMode::Top:
        return ContentsGravity::Top;
    case ContentMode::Bottom:
        return ContentsGravity::Bottom;
    case ContentMode::Left:
        return ContentsGravity::Left;
    case ContentMode::Right:
        return ContentsGravity::Right;
    case ContentMode::TopLeft:
        return ContentsGravity::TopLeft;
    case ContentMode::TopRight:
        return ContentsGravity::TopRight;
    case ContentMode::BottomLeft:
        return ContentsGravity::BottomLeft;
    case ContentMode::BottomRight:
        return ContentsGravity::BottomRight;
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        break;
    }
    return ContentsGravity::Resize;
}

std::shared_ptr<View> View::create(const base::Rect& frame)
{
    return std::shared_ptr<View>(new View(frame));
}

View::View(const base::Rect& frame, std::shared_ptr<Layer> layer) : layer_(layer ? std::move(layer) : Layer::create())
{
    detail::checkMainThread();
    layer_->setDelegate(this);
    // A new view takes its frame at once, whatever animation block is open.
    blockContexts.push_back({0, 0, Timing::defaultTiming(), nullptr, false});
    layer_->setFrame(frame);
    blockContexts.pop_back();
}

View::~View()
{
    layer_->setDelegate(nullptr);
    for (const auto& recognizer : recognizers_)
        recognizer->attachToView({});
}

base::Rect View::frame() const
{
    return layer_->frame();
}

void View::setFrame(const base::Rect& frame)
{
    detail::checkMainThread();
    const base::Size before = bounds().size;
    layer_->setFrame(frame);
    boundsSizeMayHaveChanged(before);
}

base::Rect View::bounds() const
{
    return layer_->bounds();
}

void View::setBounds(const base::Rect& bounds)
{
    detail::checkMainThread();
    const base::Size before = this->bounds().size;
    layer_->setBounds(bounds);
    boundsSizeMayHaveChanged(before);
}

void View::boundsSizeMayHaveChanged(const base::Size& before)
{
    if (bounds().size != before && contentMode_ == ContentMode::Redraw)
        setNeedsDisplay();
}

base::Point View::center() const
{
    return layer_->position();
}

void View::setCenter(const base::Point& center)
{
    detail::checkMainThread();
    layer_->setPosition(center);
}

base::AffineTransform View::transform() const
{
    return layer_->transform();
}

void View::setTransform(const base::AffineTransform& transform)
{
    detail::checkMainThread();
    layer_->setTransform(transform);
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    insertSubview(view, subviews_.size());
}

std::size_t View::layerIndexForSubviewIndex(std::size_t index) const
{
    const auto& sublayers = layer_->sublayers();
    if (index >= subviews_.size())
        return sublayers.size();
    const auto it = std::find(sublayers.begin(), sublayers.end(), subviews_[index]->layer_);
    return std::size_t(it - sublayers.begin());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index)
{
    detail::checkMainThread();
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    view->removeFromSuperview();
    index = std::min(index, subviews_.size());
    layer_->insertSublayer(view->layer_, layerIndexForSubviewIndex(index));
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    setNeedsLayout();
    view->setNeedsLayout();
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling)
{
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    if (it == subviews_.end())
        return addSubview(view);
    std::size_t index = std::size_t(it - subviews_.begin()) + 1;
    if (view->superview().get() == this && std::find(subviews_.begin(), it, view) != it)
        --index;
    insertSubview(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling)
{
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    if (it == subviews_.end())
        return insertSubview(view, 0);
    std::size_t index = std::size_t(it - subviews_.begin());
    if (view->superview().get() == this && std::find(subviews_.begin(), it, view) != it)
        --index;
    insertSubview(view, index);
}

void View::removeFromSuperview()
{
    const auto parent = superview();
    if (!parent)
        return;
    detail::checkMainThread();
    if (const auto win = window()) {
        const auto responder = win->firstResponder();
        const auto* responderView = dynamic_cast<const View*>(responder.get());
        if (responderView && (responderView == this || responderView->isDescendantOfView(this)))
            responder->resignFirstResponder();
    }
    const auto self = sharedView();
    std::erase(parent->subviews_, self);
    layer_->removeFromSuperlayer();
    superview_.reset();
    parent->setNeedsLayout();
}

void View::bringSubviewToFront(const View* view)
{
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it == subviews_.end())
        return;
    const auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    layer_->addSublayer(keep->layer_);
}

void View::sendSubviewToBack(const View* view)
{
    const auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (it == subviews_.end())
        return;
    const auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
    layer_->insertSublayer(keep->layer_, 0);
}

bool View::isDescendantOfView(const View* view) const
{
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == view)
            return true;
    }
    return false;
}

std::shared_ptr<Window> View::window() const
{
    const auto parent = superview();
    return parent ? parent->window() : nullptr;
}

void View::setBackgroundColor(std::optional<base::Color> color)
{
    detail::checkMainThread();
    backgroundColor_ = color;
    layer_->setBackgroundPattern(nullptr);
    layer_->setBackgroundColor(color.value_or(base::Color::clear()));
}

void View::setBackgroundPatternImage(std::shared_ptr<const graphics::Image> image)
{
    detail::checkMainThread();
    backgroundColor_.reset();
    layer_->setBackgroundColor(base::Color::clear());
    layer_->setBackgroundPattern(std::move(image));
}

void View::setContentMode(ContentMode mode)
{
    contentMode_ = mode;
    layer_->setContentsGravity(gravityForContentMode(mode));
}

base::Color View::tintColor() const
{
    if (tintColor_)
        return *tintColor_;
    const auto parent = superview();
    return parent ? parent->tintColor() : kSystemTint;
}

void View::setTintColor(std::optional<base::Color> color)
{
    tintColor_ = color;
    notifyTintChange();
}

void View::notifyTintChange()
{
    tintColorDidChange();
    for (const auto& view : subviews_) {
        if (!view->tintColor_)
            view->notifyTintChange();
    }
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    if (tag_ == tag)
        return sharedView();
    for (const auto& view : subviews_) {
        if (auto found = view->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void View::sizeToFit()
{
    const base::Rect f = frame();
    setFrame(base::Rect(f.origin, sizeThatFits(f.size)));
}

base::Point View::convertPoint(const base::Point& point, const View* to) const
{
    return layer_->convertPoint(point, to ? to->layer_.get() : nullptr);
}

base::Point View::convertPointFrom(const base::Point& point, const View* from) const
{
    return layer_->convertPointFrom(point, from ? from->layer_.get() : nullptr);
}

base::Rect View::convertRect(const base::Rect& rect, const View* to) const
{
    return layer_->convertRect(rect, to ? to->layer_.get() : nullptr);
}

base::Rect View::convertRectFrom(const base::Rect& rect, const View* from) const
{
    return layer_->convertRectFrom(rect, from ? from->layer_.get() : nullptr);
}

base::Point View::convertPointFromWindow(const base::Point& point) const
{
    return layer_->convertPointFrom(point, nullptr);
}

std::shared_ptr<View> View::hitTest(const base::Point& point)
{
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(point))
        return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& child = *it;
        const auto toChild = child->layer_->transformToSuperlayer(child->layer_->modelState(), &layer_->modelState()).inverted();
        if (!toChild)
            continue;
        if (auto hit = child->hitTest(toChild->apply(point)))
            return hit;
    }
    return sharedView();
}

bool View::pointInside(const base::Point& point) const
{
    return bounds().contains(point);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    detail::checkMainThread();
    if (!recognizer)
        return;
    if (const auto owner = recognizer->view())
        owner->removeGestureRecognizer(recognizer.get());
    recognizers_.push_back(recognizer);
    recognizer->attachToView(sharedView());
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    const auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                                 [&](const auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end())
        return;
    const auto keep = *it;
    recognizers_.erase(it);
    keep->attachToView({});
}

std::shared_ptr<Responder> View::nextResponder() const
{
    if (auto controller = controller_.lock())
        return controller;
    return superview();
}

bool View::endEditing(bool force)
{
    const auto win = window();
    const auto responder = win ? win->firstResponder() : nullptr;
    const auto* responderView = dynamic_cast<const View*>(responder.get());
    if (!responderView || !responderView->isDescendantOfView(this))
        return false;
    if (responder->resignFirstResponder())
        return true;
    if (!force)
        return false;
    win->setFirstResponder({});
    return true;
}

void View::drawLayer(Layer& /*layer*/, graphics::BitmapContext& context)
{
    drawRect(context, bounds());
}

void View::layoutSublayersOfLayer(Layer& /*layer*/)
{
    layoutSubviews();
}

std::optional<ActionParameters> View::actionForLayer(const Layer& /*layer*/, LayerProperty property)
{
    if (blockContexts.empty())
        return std::nullopt;
    const BlockContext& context = blockContexts.back();
    // Contents change at once in blocks; cross-fades are for plain layers.
    if (!context.animates || property == LayerProperty::Contents)
        return std::nullopt;
    ActionParameters parameters;
    parameters.duration = context.duration;
    parameters.delay = context.delay;
    parameters.timing = context.timing;
    if (context.group)
        parameters.groups.push_back(context.group);
    return parameters;
}

void View::runAnimationBlock(double duration, double delay, const Timing& timing,
                             const std::function<void()>& animations, std::function<void(bool)> completion)
{
    detail::checkMainThread();
    auto group = std::make_shared<CompletionGroup>(std::move(completion));
    blockContexts.push_back({duration, std::max(0.0, delay), timing, group, duration > 0});
    if (animations)
        animations();
    blockContexts.pop_back();
    group->seal();
}

void View::animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& animations,
                   std::function<void(bool)> completion)
{
    runAnimationBlock(duration, delay, Timing::curve(curve), animations, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion)
{
    runAnimationBlock(duration, 0, Timing::curve(AnimationCurve::EaseInOut), animations, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double damping, double initialVelocity,
                             const std::function<void()>& animations, std::function<void(bool)> completion)
{
    runAnimationBlock(duration, delay, Timing::spring(damping, initialVelocity), animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& changes)
{
    blockContexts.push_back({0, 0, Timing::defaultTiming(), nullptr, false});
    if (changes)
        changes();
    blockContexts.pop_back();
}

}  // namespace ui
