#include "ui/Layer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "graphics/BitmapContext.h"
#include "graphics/ScreenScale.h"
#include "ui/AnimationClock.h"
#include "ui/MainThread.h"
#include "ui/Transaction.h"

namespace ui {

namespace {

std::atomic<unsigned long long> nextAnimationSerial = 0;

AnimationValue valueOf(const LayerState& state, LayerProperty property)
{
    switch (property) {
    case LayerProperty::Bounds:
        return state.bounds;
    case LayerProperty::Position:
        return state.position;
    case LayerProperty::Transform:
        return state.transform;
    case LayerProperty::SublayerTransform:
        return state.sublayerTransform;
    case LayerProperty::Opacity:
        return state.opacity;
    case LayerProperty::BackgroundColor:
        return state.backgroundColor;
    case LayerProperty::Contents:
        return state.contents;
    case LayerProperty::CornerRadius:
        return state.cornerRadius;
    case LayerProperty::BorderWidth:
        return state.borderWidth;
    case LayerProperty::BorderColor:
        return state.borderColor;
    case LayerProperty::StrokeStart:
        return state.strokeStart;
    case LayerProperty::StrokeEnd:
        return state.strokeEnd;
    }
    return 0.0;
}

template <class T>
void assign(T& member, const AnimationValue& value)
{
    if (const T* v = std::get_if<T>(&value))
        member = *v;
}

void setValue(LayerState& state, LayerProperty property, const AnimationValue& value)
{
    switch (property) {
    case LayerProperty::Bounds:
        return assign(state.bounds, value);
    case LayerProperty::Position:
        return assign(state.position, value);
    case LayerProperty::Transform:
        return assign(state.transform, value);
    case LayerProperty::SublayerTransform:
        return assign(state.sublayerTransform, value);
    case LayerProperty::Opacity:
        return assign(state.opacity, value);
    case LayerProperty::BackgroundColor:
        return assign(state.backgroundColor, value);
    case LayerProperty::Contents:
        return assign(state.contents, value);
    case LayerProperty::CornerRadius:
        return assign(state.cornerRadius, value);
    case LayerProperty::BorderWidth:
        return assign(state.borderWidth, value);
    case LayerProperty::BorderColor:
        return assign(state.borderColor, value);
    case LayerProperty::StrokeStart:
        return assign(state.strokeStart, value);
    case LayerProperty::StrokeEnd:
        return assign(state.strokeEnd, value);
    }
}

// The pixel of the stored bitmap behind a point of the upright image grid.
std::pair<int, int> storedPixel(graphics::Orientation orientation, double u, double v, int width, int height)
{
    using graphics::Orientation;
    double x = u, y = v;
    switch (orientation) {
    case Orientation::Right:
    case Orientation::RightMirrored:
        x = v;
        y = height - u;
        break;
    case Orientation::Down:
    case Orientation::DownMirrored:
        x = width - u;
        y = height - v;
        break;
    case Orientation::Left:
    case Orientation::LeftMirrored:
        x = width - v;
        y = u;
        break;
    default:
        break;
    }
    if (int(orientation) >= int(Orientation::UpMirrored))
        x = width - x;
    return {std::clamp(int(std::floor(x)), 0, width - 1), std::clamp(int(std::floor(y)), 0, height - 1)};
}

bool imageCoversPoint(const graphics::Image& image, const base::Rect& rect, const base::Point& point)
{
    const auto& bitmap = image.bitmap();
    if (!bitmap || bitmap->isEmpty() || !rect.contains(point) || rect.isEmpty())
        return false;
    const bool swapped = graphics::swapsDimensions(image.orientation());
    const double uprightWidth = swapped ? bitmap->height() : bitmap->width();
    const double uprightHeight = swapped ? bitmap->width() : bitmap->height();
    const double u = (point.x - rect.minX()) / rect.width() * uprightWidth;
    const double v = (point.y - rect.minY()) / rect.height() * uprightHeight;
    const auto [x, y] = storedPixel(image.orientation(), u, v, bitmap->width(), bitmap->height());
    return bitmap->pixel(x, y)[3] > 0;
}

}  // namespace

base::Rect contentsRectForGravity(ContentsGravity gravity, const base::Size& size, const base::Rect& bounds)
{
    const double w = bounds.width(), h = bounds.height();
    if (gravity == ContentsGravity::Resize || size.width <= 0 || size.height <= 0)
        return bounds;
    if (gravity == ContentsGravity::ResizeAspect || gravity == ContentsGravity::ResizeAspectFill) {
        const double fit = std::min(w / size.width, h / size.height);
        const double fill = std::max(w / size.width, h / size.height);
        const double scale = gravity == ContentsGravity::ResizeAspect ? fit : fill;
        const base::Size scaled{size.width * scale, size.height * scale};
        return base::Rect(bounds.minX() + (w - scaled.width) / 2, bounds.minY() + (h - scaled.height) / 2,
                          scaled.width, scaled.height);
    }
    // The remaining gravities place the contents at their own size.
    double x = bounds.minX() + (w - size.width) / 2;
    double y = bounds.minY() + (h - size.height) / 2;
    switch (gravity) {
    case ContentsGravity::Left:
    case ContentsGravity::TopLeft:
    case ContentsGravity::BottomLeft:
        x = bounds.minX();
        break;
    case ContentsGravity::Right:
    case ContentsGravity::TopRight:
    case ContentsGravity::BottomRight:
        x = bounds.maxX() - size.width;
        break;
    default:
        break;
    }
    switch (gravity) {
    case ContentsGravity::Top:
    case ContentsGravity::TopLeft:
    case ContentsGravity::TopRight:
        y = bounds.minY();
        break;
    case ContentsGravity::Bottom:
    case ContentsGravity::BottomLeft:
    case ContentsGravity::BottomRight:
        y = bounds.maxY() - size.height;
        break;
    default:
        break;
    }
    return base::Rect(x, y, size.width, size.height);
}

std::shared_ptr<Layer> Layer::create()
{
    return std::shared_ptr<Layer>(new Layer());
}

Layer::Layer()
    : contentsScale_(graphics::screenScale()), createdInFrame_(AnimationClock::shared().frameNumber())
{
}

Layer::~Layer()
{
    for (const Animation& animation : animations_) {
        for (const auto& group : animation.groups)
            group->leave(false);
    }
}

template <class T>
void Layer::setAnimatable(LayerProperty property, T LayerState::*member, const T& value)
{
    if (model_.*member == value)
        return;
    // A layer being built off screen (on any thread) asks the clock nothing.
    auto action = actionFor(property);
    if (!action) {
        model_.*member = value;
        return contentDidChange();
    }
    const double now = AnimationClock::shared().now();
    Animation animation;
    animation.property = property;
    animation.from = presentationValue(property, now);
    animation.beginTime = now + action->delay;
    animation.duration = action->duration;
    animation.timing = action->timing;
    animation.groups = std::move(action->groups);
    model_.*member = value;
    addAnimation(std::move(animation));
}

template void Layer::setAnimatable(LayerProperty, double LayerState::*, const double&);

std::optional<ActionParameters> Layer::actionFor(LayerProperty property) const
{
    if (Transaction::disableActions())
        return std::nullopt;
    if (delegate_)
        return delegate_->actionForLayer(*this, property);
    // As on the phone, a layer first drawn in this frame takes its values at once.
    if (AnimationClock::shared().frameNumber() <= createdInFrame_)
        return std::nullopt;
    ActionParameters parameters;
    parameters.duration = Transaction::animationDuration();
    parameters.timing = Transaction::animationTiming();
    parameters.groups = Transaction::completionGroups();
    return parameters;
}

void Layer::setBounds(const base::Rect& bounds)
{
    if (bounds.size != model_.bounds.size)
        needsLayout_ = true;
    setAnimatable(LayerProperty::Bounds, &LayerState::bounds, bounds);
}

void Layer::setPosition(const base::Point& position)
{
    setAnimatable(LayerProperty::Position, &LayerState::position, position);
}

void Layer::setAnchorPoint(const base::Point& anchor)
{
    anchorPoint_ = anchor;
    contentDidChange();
}

base::Rect Layer::frame() const
{
    const double w = model_.bounds.width(), h = model_.bounds.height();
    const base::Rect local(-anchorPoint_.x * w, -anchorPoint_.y * h, w, h);
    return model_.transform.apply(local).offsetBy(model_.position.x, model_.position.y);
}

void Layer::setFrame(const base::Rect& frame)
{
    const base::Rect f = frame.standardized();
    setPosition({f.minX() + anchorPoint_.x * f.width(), f.minY() + anchorPoint_.y * f.height()});
    if (model_.transform.isIdentity())
        setBounds(base::Rect(model_.bounds.origin, f.size));
}

void Layer::setTransform(const base::AffineTransform& transform)
{
    setAnimatable(LayerProperty::Transform, &LayerState::transform, transform);
}

void Layer::setSublayerTransform(const base::AffineTransform& transform)
{
    setAnimatable(LayerProperty::SublayerTransform, &LayerState::sublayerTransform, transform);
}

void Layer::setZPosition(double z)
{
    zPosition_ = z;
    contentDidChange();
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer)
{
    insertAt(layer, sublayers_.size());
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index)
{
    insertAt(layer, index);
}

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling)
{
    if (layer.get() == sibling)
        return;
    layer->removeFromSuperlayer();
    const auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
    insertAt(layer, it == sublayers_.end() ? 0 : std::size_t(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling)
{
    if (layer.get() == sibling)
        return;
    layer->removeFromSuperlayer();
    const auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
    insertAt(layer, it == sublayers_.end() ? sublayers_.size() : std::size_t(it - sublayers_.begin()) + 1);
}

void Layer::insertAt(const std::shared_ptr<Layer>& layer, std::size_t index)
{
    if (!layer || layer.get() == this || isDescendantOf(layer.get()))
        return;
    layer->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), layer);
    layer->superlayer_ = weak_from_this();
    contentDidChange();
}

void Layer::removeFromSuperlayer()
{
    auto parent = superlayer_.lock();
    if (!parent)
        return;
    auto self = shared_from_this();
    std::erase(parent->sublayers_, self);
    superlayer_.reset();
    parent->contentDidChange();
}

bool Layer::isDescendantOf(const Layer* ancestor) const
{
    for (auto layer = superlayer(); layer; layer = layer->superlayer()) {
        if (layer.get() == ancestor)
            return true;
    }
    return false;
}

std::vector<Layer*> Layer::sublayersInDrawingOrder() const
{
    std::vector<Layer*> order;
    order.reserve(sublayers_.size());
    for (const auto& layer : sublayers_)
        order.push_back(layer.get());
    std::stable_sort(order.begin(), order.end(), [](const Layer* a, const Layer* b) { return a->zPosition_ < b->zPosition_; });
    return order;
}

void Layer::setBackgroundColor(const base::Color& color)
{
    setAnimatable(LayerProperty::BackgroundColor, &LayerState::backgroundColor, color);
}

void Layer::setBackgroundPattern(std::shared_ptr<const graphics::Image> image)
{
    backgroundPattern_ = std::move(image);
    contentDidChange();
}

void Layer::setContents(std::shared_ptr<const graphics::Image> image)
{
    setAnimatable(LayerProperty::Contents, &LayerState::contents, image);
}

void Layer::setContentsGravity(ContentsGravity gravity)
{
    contentsGravity_ = gravity;
    contentDidChange();
}

void Layer::setContentsScale(double scale)
{
    if (scale <= 0 || scale == contentsScale_)
        return;
    contentsScale_ = scale;
    setNeedsDisplay();
}

void Layer::setMasksToBounds(bool masks)
{
    masksToBounds_ = masks;
    contentDidChange();
}

void Layer::setCornerRadius(double radius)
{
    setAnimatable(LayerProperty::CornerRadius, &LayerState::cornerRadius, std::max(0.0, radius));
}

void Layer::setBorderWidth(double width)
{
    setAnimatable(LayerProperty::BorderWidth, &LayerState::borderWidth, std::max(0.0, width));
}

void Layer::setBorderColor(const base::Color& color)
{
    setAnimatable(LayerProperty::BorderColor, &LayerState::borderColor, color);
}

void Layer::setOpacity(double opacity)
{
    setAnimatable(LayerProperty::Opacity, &LayerState::opacity, std::clamp(opacity, 0.0, 1.0));
}

void Layer::setHidden(bool hidden)
{
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    contentDidChange();
}

void Layer::setOpaque(bool opaque)
{
    if (opaque_ == opaque)
        return;
    opaque_ = opaque;
    setNeedsDisplay();
}

void Layer::setMask(std::shared_ptr<Layer> mask)
{
    if (mask_)
        mask_->maskOwner_.reset();
    mask_ = std::move(mask);
    if (mask_)
        mask_->maskOwner_ = weak_from_this();
    contentDidChange();
}

std::shared_ptr<Layer> Layer::hitTest(const base::Point& pointInSuperlayer)
{
    if (hidden_)
        return nullptr;
    const auto parent = superlayer();
    const auto toSelf = transformToSuperlayer(model_, parent ? &parent->model_ : nullptr).inverted();
    if (!toSelf)
        return nullptr;
    const base::Point point = toSelf->apply(pointInSuperlayer);
    const bool inside = containsPoint(point);
    if ((masksToBounds_ && !inside) || (mask_ && !maskCovers(point)))
        return nullptr;
    const auto order = sublayersInDrawingOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (auto hit = (*it)->hitTest(point))
            return hit;
    }
    return inside ? shared_from_this() : nullptr;
}

bool Layer::containsPoint(const base::Point& point) const
{
    return model_.bounds.contains(point);
}

bool Layer::maskCovers(const base::Point& point) const
{
    const auto toMask = mask_->transformToSuperlayer(mask_->model_, nullptr).inverted();
    if (!toMask)
        return false;
    const base::Point p = toMask->apply(point);
    if (!mask_->containsPoint(p))
        return false;
    if (mask_->model_.backgroundColor.alpha > 0)
        return true;
    const auto& contents = mask_->model_.contents;
    if (!contents)
        return false;
    const base::Rect rect = contentsRectForGravity(mask_->contentsGravity_, contents->size(), mask_->model_.bounds);
    return imageCoversPoint(*contents, rect, p);
}

base::AffineTransform Layer::transformToSuperlayer(const LayerState& state, const LayerState* superState) const
{
    const double w = state.bounds.width(), h = state.bounds.height();
    auto t = base::AffineTransform::makeTranslation(-(state.bounds.minX() + anchorPoint_.x * w),
                                                    -(state.bounds.minY() + anchorPoint_.y * h))
                 .concat(state.transform)
                 .concat(base::AffineTransform::makeTranslation(state.position.x, state.position.y));
    if (superState && !superState->sublayerTransform.isIdentity()) {
        const base::Point c = superState->bounds.center();
        t = t.concat(base::AffineTransform::makeTranslation(-c.x, -c.y))
                .concat(superState->sublayerTransform)
                .concat(base::AffineTransform::makeTranslation(c.x, c.y));
    }
    return t;
}

base::AffineTransform Layer::transformToAncestor(const Layer* ancestor) const
{
    base::AffineTransform t;
    const Layer* layer = this;
    for (auto parent = layer->superlayer(); parent && layer != ancestor; parent = parent->superlayer()) {
        t = t.concat(layer->transformToSuperlayer(layer->model_, &parent->model_));
        layer = parent.get();
    }
    return t;
}

base::Point Layer::convertPoint(const base::Point& point, const Layer* to) const
{
    const base::Point inRoot = transformToAncestor(nullptr).apply(point);
    if (!to)
        return inRoot;
    const auto fromRoot = to->transformToAncestor(nullptr).inverted();
    return fromRoot ? fromRoot->apply(inRoot) : inRoot;
}

base::Point Layer::convertPointFrom(const base::Point& point, const Layer* from) const
{
    const base::Point inRoot = from ? from->transformToAncestor(nullptr).apply(point) : point;
    const auto fromRoot = transformToAncestor(nullptr).inverted();
    return fromRoot ? fromRoot->apply(inRoot) : inRoot;
}

base::Rect Layer::convertRect(const base::Rect& rect, const Layer* to) const
{
    auto t = transformToAncestor(nullptr);
    if (to) {
        if (const auto fromRoot = to->transformToAncestor(nullptr).inverted())
            t = t.concat(*fromRoot);
    }
    return t.apply(rect);
}

base::Rect Layer::convertRectFrom(const base::Rect& rect, const Layer* from) const
{
    auto t = from ? from->transformToAncestor(nullptr) : base::AffineTransform();
    if (const auto fromRoot = transformToAncestor(nullptr).inverted())
        t = t.concat(*fromRoot);
    return t.apply(rect);
}

void Layer::setNeedsDisplay()
{
    needsDisplay_ = true;
    contentDidChange();
}

void Layer::displayIfNeeded()
{
    if (!needsDisplay_)
        return;
    needsDisplay_ = false;
    if (!delegate_ || !delegate_->drawsLayer(*this))
        return;
    const base::Size size = model_.bounds.size;
    std::shared_ptr<graphics::BitmapContext> context;
    if (size.width > 0 && size.height > 0)
        context = graphics::BitmapContext::create(size, opaque_, contentsScale_);
    if (context) {
        context->translate(-model_.bounds.minX(), -model_.bounds.minY());
        delegate_->drawLayer(*this, *context);
        model_.contents = context->makeImage();
    } else {
        model_.contents.reset();
    }
    contentDidChange();
}

void Layer::setNeedsLayout()
{
    needsLayout_ = true;
    contentDidChange();
}

void Layer::layoutIfNeeded()
{
    if (needsLayout_) {
        needsLayout_ = false;
        if (delegate_)
            delegate_->layoutSublayersOfLayer(*this);
    }
    const auto sublayers = sublayers_;
    for (const auto& layer : sublayers)
        layer->layoutIfNeeded();
}

void Layer::prepareTreeForRendering()
{
    layoutIfNeeded();
    displayTreeIfNeeded();
}

void Layer::displayTreeIfNeeded()
{
    displayIfNeeded();
    if (mask_)
        mask_->displayTreeIfNeeded();
    const auto sublayers = sublayers_;
    for (const auto& layer : sublayers)
        layer->displayTreeIfNeeded();
}

AnimationValue Layer::presentationValue(LayerProperty property, double time) const
{
    AnimationValue value = valueOf(model_, property);
    for (const Animation& animation : animations_) {
        if (animation.property == property)
            value = animation.valueAt(time, value);
    }
    return value;
}

PresentationState Layer::presentationState(double time) const
{
    PresentationState state;
    static_cast<LayerState&>(state) = model_;
    for (const Animation& animation : animations_) {
        setValue(state, animation.property, animation.valueAt(time, valueOf(model_, animation.property)));
        if (animation.property == LayerProperty::Contents) {
            if (const auto* old = std::get_if<std::shared_ptr<const graphics::Image>>(&animation.from))
                state.previousContents = *old;
            state.contentsFade = std::clamp(animation.progressAt(time), 0.0, 1.0);
        }
    }
    return state;
}

PresentationState Layer::presentationState() const
{
    return presentationState(AnimationClock::shared().now());
}

void Layer::addAnimation(Animation animation)
{
    animation.serial = ++nextAnimationSerial;
    for (const auto& group : animation.groups)
        group->join();
    const auto same = std::find_if(animations_.begin(), animations_.end(),
                                   [&](const Animation& a) { return a.property == animation.property; });
    if (same != animations_.end()) {
        const auto groups = std::move(same->groups);
        animations_.erase(same);
        for (const auto& group : groups)
            group->leave(false);
    }
    animations_.push_back(std::move(animation));
    AnimationClock::shared().animationAdded(shared_from_this());
    contentDidChange();
}

void Layer::removeAllAnimations()
{
    auto removed = std::move(animations_);
    animations_.clear();
    for (const Animation& animation : removed) {
        for (const auto& group : animation.groups)
            group->leave(false);
    }
    contentDidChange();
}

std::optional<double> Layer::earliestAnimationEnd() const
{
    std::optional<double> earliest;
    for (const Animation& animation : animations_) {
        if (!earliest || animation.endTime() < *earliest)
            earliest = animation.endTime();
    }
    return earliest;
}

void Layer::removeAnimationsEndedBy(double time, std::vector<Animation>& ended)
{
    for (auto it = animations_.begin(); it != animations_.end();) {
        if (it->endTime() <= time) {
            ended.push_back(std::move(*it));
            it = animations_.erase(it);
        } else {
            ++it;
        }
    }
    contentDidChange();
}

void Layer::setChangeObserver(std::function<void()> observer)
{
    changeObserver_ = std::move(observer);
}

const Layer* Layer::parentForChanges() const
{
    if (auto parent = superlayer_.lock())
        return parent.get();
    if (auto owner = maskOwner_.lock())
        return owner.get();
    return nullptr;
}

void Layer::contentDidChange()
{
    const Layer* layer = this;
    while (const Layer* parent = layer->parentForChanges())
        layer = parent;
    if (layer->changeObserver_) {
        detail::checkMainThread();
        layer->changeObserver_();
    }
}

}  // namespace ui
