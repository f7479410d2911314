#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "graphics/Image.h"
#include "ui/Animation.h"

namespace graphics {
class BitmapContext;
}

namespace ui {

class Layer;

// How contents fill the bounds.
enum class ContentsGravity {
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Resize,
    ResizeAspect,
    ResizeAspectFill,
};

// Where a layer's contents, layout and change actions come from; a view is the
// delegate of its own layer.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    // Whether the delegate draws the layer's contents when it needs display.
    virtual bool drawsLayer(const Layer& /*layer*/) const { return false; }
    // Draws in the layer's bounds coordinates.
    virtual void drawLayer(Layer& /*layer*/, graphics::BitmapContext& /*context*/) {}
    virtual void layoutSublayersOfLayer(Layer& /*layer*/) {}
    // The animation a change of the property gets; none makes it at once.
    virtual std::optional<ActionParameters> actionForLayer(const Layer& layer, LayerProperty property) = 0;
};

// The animatable state of a layer.
struct LayerState {
    base::Rect bounds;
    base::Point position;
    base::AffineTransform transform;
    base::AffineTransform sublayerTransform;
    double opacity = 1;
    base::Color backgroundColor = base::Color::clear();
    double cornerRadius = 0;
    double borderWidth = 0;
    base::Color borderColor = base::Color::black();
    std::shared_ptr<const graphics::Image> contents;
    // The stretch of a shape layer's path that is stroked, as fractions of its length.
    double strokeStart = 0;
    double strokeEnd = 1;
};

// What is on screen at a moment: the model state moved by the running animations.
struct PresentationState : LayerState {
    // While contents cross-fade: the old contents, and how far the new ones show.
    std::shared_ptr<const graphics::Image> previousContents;
    double contentsFade = 1;
};

// A rectangle of content in a tree, as the phone's layers: geometry in points
// with the position of its anchor point (default the centre) in the superlayer,
// transforms applied about the anchor point (the sublayer transform about the
// centre), contents with a gravity, background, border, corners, opacity and a
// mask. Property changes animate implicitly (see Transaction) unless the layer
// belongs to a view, whose changes animate only inside animation blocks.
// Made only by create(); used on the main thread once it is on screen.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> create();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Geometry.
    base::Rect bounds() const { return model_.bounds; }
    void setBounds(const base::Rect& bounds);
    base::Point position() const { return model_.position; }
    void setPosition(const base::Point& position);
    base::Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const base::Point& anchor);
    // The bounding box of the transformed bounds in the superlayer. Setting it with
    // a transform other than the identity moves the layer and keeps its size.
    base::Rect frame() const;
    void setFrame(const base::Rect& frame);
    base::AffineTransform transform() const { return model_.transform; }
    void setTransform(const base::AffineTransform& transform);
    base::AffineTransform sublayerTransform() const { return model_.sublayerTransform; }
    void setSublayerTransform(const base::AffineTransform& transform);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z);

    // The tree. Sublayers draw in order, later ones on top (then by zPosition).
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void removeFromSuperlayer();
    bool isDescendantOf(const Layer* ancestor) const;
    // Sublayers from the bottom up: stable by zPosition.
    std::vector<Layer*> sublayersInDrawingOrder() const;

    // Look.
    base::Color backgroundColor() const { return model_.backgroundColor; }
    void setBackgroundColor(const base::Color& color);
    // A tiled image under the contents instead of a colour (none for the colour).
    std::shared_ptr<const graphics::Image> backgroundPattern() const { return backgroundPattern_; }
    void setBackgroundPattern(std::shared_ptr<const graphics::Image> image);
    std::shared_ptr<const graphics::Image> contents() const { return model_.contents; }
    void setContents(std::shared_ptr<const graphics::Image> image);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity);
    // Pixels per point of drawn contents.
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    double cornerRadius() const { return model_.cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return model_.borderWidth; }
    void setBorderWidth(double width);
    base::Color borderColor() const { return model_.borderColor; }
    void setBorderColor(const base::Color& color);
    double opacity() const { return model_.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // A promise that the layer fills its bounds with opaque pixels.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    // Only where the mask has pixels (its alpha) does the layer show; the mask's
    // geometry is in this layer's coordinates.
    std::shared_ptr<Layer> mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    LayerDelegate* delegate() const { return delegate_; }
    void setDelegate(LayerDelegate* delegate) { delegate_ = delegate; }

    // Hit testing with the model geometry: the deepest visible layer under the
    // point (in the superlayer's coordinates), topmost first, through transforms,
    // clipped by masksToBounds and by masks.
    std::shared_ptr<Layer> hitTest(const base::Point& pointInSuperlayer);
    // Whether the point (in this layer's coordinates) lies in its bounds.
    virtual bool containsPoint(const base::Point& point) const;

    // From this layer's coordinates to another's in the same tree (none: the root's).
    base::Point convertPoint(const base::Point& point, const Layer* to) const;
    base::Point convertPointFrom(const base::Point& point, const Layer* from) const;
    base::Rect convertRect(const base::Rect& rect, const Layer* to) const;
    base::Rect convertRectFrom(const base::Rect& rect, const Layer* from) const;
    // This layer's coordinates to the root's (or an ancestor's).
    base::AffineTransform transformToAncestor(const Layer* ancestor) const;
    // This layer's coordinates to its superlayer's, for a state.
    base::AffineTransform transformToSuperlayer(const LayerState& state, const LayerState* superState) const;

    // Display and layout, run by the renderer before drawing.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    void displayIfNeeded();
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    // Layout then display of the whole tree below and including this layer.
    void prepareTreeForRendering();

    // Animations.
    const LayerState& modelState() const { return model_; }
    PresentationState presentationState(double time) const;
    PresentationState presentationState() const;
    // Replaces a running animation of the same property, which ends unfinished.
    void addAnimation(Animation animation);
    void removeAllAnimations();
    bool hasAnimations() const { return !animations_.empty(); }
    const std::vector<Animation>& animations() const { return animations_; }
    std::optional<double> earliestAnimationEnd() const;
    void removeAnimationsEndedBy(double time, std::vector<Animation>& ended);

    // The window host listens at the root of its tree for any change that needs a frame.
    void setChangeObserver(std::function<void()> observer);

protected:
    Layer();
    // A change of what the layer draws, beyond its animatable state.
    void contentDidChange();
    template <class T>
    void setAnimatable(LayerProperty property, T LayerState::*member, const T& value);

private:
    AnimationValue presentationValue(LayerProperty property, double time) const;
    std::optional<ActionParameters> actionFor(LayerProperty property) const;
    void insertAt(const std::shared_ptr<Layer>& layer, std::size_t index);
    bool maskCovers(const base::Point& point) const;
    void displayTreeIfNeeded();
    const Layer* parentForChanges() const;

    LayerState model_;
    base::Point anchorPoint_{0.5, 0.5};
    double zPosition_ = 0;
    std::weak_ptr<Layer> superlayer_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::shared_ptr<const graphics::Image> backgroundPattern_;
    ContentsGravity contentsGravity_ = ContentsGravity::Resize;
    double contentsScale_;
    bool masksToBounds_ = false;
    bool hidden_ = false;
    bool opaque_ = false;
    bool needsDisplay_ = false;
    bool needsLayout_ = false;
    std::shared_ptr<Layer> mask_;
    std::weak_ptr<Layer> maskOwner_;
    std::string name_;
    LayerDelegate* delegate_ = nullptr;
    std::vector<Animation> animations_;
    unsigned long long createdInFrame_;
    std::function<void()> changeObserver_;
};

// The rectangle (in the bounds' coordinates) contents of a size take under a gravity.
base::Rect contentsRectForGravity(ContentsGravity gravity, const base::Size& contentsSize, const base::Rect& bounds);

}  // namespace ui
