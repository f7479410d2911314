#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "ui/ImageView.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/RotationGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

class ImageRenderItem;
class LayoutCell;

// The earlier canvas, told when the user asks for a photo in a cell.
class LayoutCellDelegate {
public:
    virtual ~LayoutCellDelegate() = default;
    virtual void layoutCellWasTapped(LayoutCell& cell) = 0;
};

// What a cell's work image was built as: the base of a filter pass or of an
// overlay pass, with the other kind of effect under it (none: the plain photo).
struct WorkImageRecipe {
    enum class Base { None, Filter, Overlay };

    Base base = Base::None;
    std::shared_ptr<const void> underneath;
    float intensity = 1.0f;

    bool operator==(const WorkImageRecipe&) const = default;
};

// The images the earlier canvas keeps for a cell. The full-intensity filtered
// image remembers the base and the filter it was made from.
struct LayoutCellImages {
    std::shared_ptr<graphics::Image> originalImage;
    std::shared_ptr<graphics::Image> workImage;
    WorkImageRecipe workImageRecipe;
    std::shared_ptr<graphics::Image> lastProcessedImage;
    std::shared_ptr<graphics::Image> filteredImageMaxIntensity;
    std::shared_ptr<graphics::Image> filteredImageMaxIntensityBase;
    std::shared_ptr<const void> filteredImageMaxIntensityFilter;
    std::shared_ptr<graphics::Image> topImage;

    bool operator==(const LayoutCellImages&) const = default;
};

// One photo cell of the earlier canvas: an add-photo prompt until it has a
// photo, then the photo fitted inside, moved, pinched and turned by the user.
// It grows with the border width ("BorderChanged") and shows the current
// adjustments ("AdjustmentsChanged"). Main thread only.
class LayoutCell : public ui::View {
public:
    static std::shared_ptr<LayoutCell> initWithFrame(const base::Rect& frame);
    ~LayoutCell() override;

    std::shared_ptr<LayoutCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LayoutCellDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isPrimary() const { return isPrimary_; }
    void setIsPrimary(bool primary) { isPrimary_ = primary; }
    // The cell itself.
    const LayoutCell* cellIdentifier() const { return this; }

    // What the managed image view shows. Setting a photo refits it and drops the prompt.
    std::shared_ptr<const graphics::Image> image() const { return managedImageView_->image(); }
    void setImage(std::shared_ptr<const graphics::Image> image);

    const LayoutCellImages& images() const { return images_; }
    void setImages(LayoutCellImages images) { images_ = std::move(images); }

    const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<ui::ImageView>& managedImageView() const { return managedImageView_; }
    // The prompt while no photo is set, then none.
    std::shared_ptr<ui::ImageView> selectImagePrompt() const { return selectImagePrompt_; }

    void fitImage();
    void fixBorder();
    void applyAdjustments();
    void adjustImage(const std::shared_ptr<graphics::Image>& source);
    // The double tap stays on.
    void enableGestures();
    void disableGestures();
    // None for an empty container or a cell outside a canvas.
    std::shared_ptr<ImageRenderItem> generateRenderItemForCurrentStateWithSize(double edge) const;

    void scrollviewDoubleTapped();
    void scrollviewTapped();

private:
    explicit LayoutCell(const base::Rect& frame);
    void setupUIWithinBounds(const base::Rect& rect);
    void addImageManipuationGestures();
    void setManipulationGesturesEnabled(bool enabled);
    void observeNotifications();
    void scale(ui::PinchGestureRecognizer& recognizer);
    void rotate(ui::RotationGestureRecognizer& recognizer);
    void move(ui::PanGestureRecognizer& recognizer);
    // How much the border grew the cell, after the cap at the canvas edge.
    base::Size borderGrowth() const;
    void rememberImageCenter();

    std::weak_ptr<LayoutCellDelegate> delegate_;
    std::atomic<bool> isPrimary_ = false;
    base::Rect originalFrame_;
    base::Point originalImageCenter_;
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::ImageView> managedImageView_;
    std::shared_ptr<ui::ImageView> selectImagePrompt_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
    std::shared_ptr<ui::PinchGestureRecognizer> pinch_;
    std::shared_ptr<ui::RotationGestureRecognizer> rotation_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    double lastScale_ = 1;
    double lastRotation_ = 0;
    base::Point panStartCenter_;
    std::vector<foundation::ObserverToken> observers_;
    LayoutCellImages images_;
};
