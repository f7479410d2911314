#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "graphics/Image.h"
#include "ui/Layer.h"
#include "ui/Responder.h"
#include "ui/Timing.h"

namespace graphics {
class BitmapContext;
}

namespace ui {

class GestureRecognizer;
class ViewController;
class Window;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// A rectangle of the screen that draws and takes touches, as the phone's views.
// Every view has a layer (its delegate), which holds its geometry and look;
// changes animate only inside the animation blocks below. Main thread only.
class View : public Responder, public LayerDelegate {
public:
    static std::shared_ptr<View> create(const base::Rect& frame = {});
    ~View() override;

    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }
    const std::shared_ptr<Layer>& layer() const { return layer_; }

    // Geometry, with fractional values kept as given.
    base::Rect frame() const;
    void setFrame(const base::Rect& frame);
    base::Rect bounds() const;
    void setBounds(const base::Rect& bounds);
    base::Point center() const;
    void setCenter(const base::Point& center);
    // About the centre.
    base::AffineTransform transform() const;
    void setTransform(const base::AffineTransform& transform);

    // The tree. Later subviews lie on top.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOfView(const View* view) const;
    // The window at the root of the tree, if any.
    virtual std::shared_ptr<Window> window() const;

    // Look.
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    std::optional<base::Color> backgroundColor() const { return backgroundColor_; }
    // None: no colour (clear).
    void setBackgroundColor(std::optional<base::Color> color);
    // A pattern image as background, tiled from the view's origin; replaces the colour.
    void setBackgroundPatternImage(std::shared_ptr<const graphics::Image> image);
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha) { layer_->setOpacity(alpha); }
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    bool isOpaque() const { return layer_->isOpaque(); }
    void setOpaque(bool opaque) { layer_->setOpaque(opaque); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // The tint of the view, inherited from the superview when not set (the system blue at the root).
    base::Color tintColor() const;
    void setTintColor(std::optional<base::Color> color);
    virtual void tintColorDidChange() {}

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    // Drawing: a view that draws overrides drawRect and answers true to drawsContent.
    virtual bool drawsContent() const { return false; }
    virtual void drawRect(graphics::BitmapContext& /*context*/, const base::Rect& /*rect*/) {}
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }

    // Layout, run before the next frame is drawn.
    virtual void layoutSubviews() {}
    void setNeedsLayout() { layer_->setNeedsLayout(); }
    void layoutIfNeeded() { layer_->layoutIfNeeded(); }
    virtual base::Size sizeThatFits(const base::Size& /*size*/) const { return bounds().size; }
    void sizeToFit();

    // Points and rectangles between this view's coordinates and another's (none: the window's).
    base::Point convertPoint(const base::Point& point, const View* to) const;
    base::Point convertPointFrom(const base::Point& point, const View* from) const;
    base::Rect convertRect(const base::Rect& rect, const View* to) const;
    base::Rect convertRectFrom(const base::Rect& rect, const View* from) const;
    base::Point convertPointFromWindow(const base::Point& point) const;

    // The deepest visible, interactive descendant under the point (in this view's
    // coordinates), topmost first; none when the point is outside.
    virtual std::shared_ptr<View> hitTest(const base::Point& point);
    virtual bool pointInside(const base::Point& point) const;

    // Gesture recognisers attached to this view.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Whether a recogniser of an ancestor may begin with touches on this view;
    // a control refuses gestures that overlap its own action.
    virtual bool gestureRecognizerShouldBegin(const GestureRecognizer& /*recognizer*/) const { return true; }

    // The controller whose view this is comes next in the responder chain.
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }

    // Resigns the first responder when it is this view or one of its descendants
    // (the keyboard goes away); with `force`, also when it would rather stay.
    bool endEditing(bool force);

    // Called once on a view made from a cell template (see Nib), after it is built.
    virtual void awakeFromNib() {}

    // Block animations: the changes made to views inside `animations` animate
    // from what shows now to their new values, which the views take at once.
    static void animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    // The same with a spring (damping ratio up to 1, initial velocity in distances per second).
    static void animateWithSpring(double duration, double delay, double damping, double initialVelocity,
                                  const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& changes);

    // LayerDelegate.
    bool drawsLayer(const Layer& /*layer*/) const override { return drawsContent(); }
    void drawLayer(Layer& layer, graphics::BitmapContext& context) override;
    void layoutSublayersOfLayer(Layer& layer) override;
    std::optional<ActionParameters> actionForLayer(const Layer& layer, LayerProperty property) override;

protected:
    explicit View(const base::Rect& frame, std::shared_ptr<Layer> layer = nullptr);
    std::shared_ptr<Window> responderWindow() const override { return window(); }

private:
    friend class ViewController;

    void boundsSizeMayHaveChanged(const base::Size& before);
    void notifyTintChange();
    std::size_t layerIndexForSubviewIndex(std::size_t index) const;
    static void runAnimationBlock(double duration, double delay, const Timing& timing,
                                  const std::function<void()>& animations, std::function<void(bool)> completion);

    std::shared_ptr<Layer> layer_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::weak_ptr<ViewController> controller_;
    std::optional<base::Color> backgroundColor_;
    std::optional<base::Color> tintColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
};

ContentsGravity gravityForContentMode(ContentMode mode);

}  // namespace ui
