#pragma once

#include <memory>

#include "base/Geometry.h"
#include "graphics/Image.h"
#include "ui/Layer.h"

// One cell of the canvas: a clipping layer that shows its photo whole (aspect
// fit) in an image layer, moved by the content transform (the sublayer
// transform: scale, rotation and translation about the cell's centre). An empty
// cell shows the "Add_Photo_Plus" placeholder on translucent light grey.
class KXCollageCellLayer : public ui::Layer {
public:
    static std::shared_ptr<KXCollageCellLayer> create();

    int cellNumber() const { return cellNumber_; }
    void setCellNumber(int number) { cellNumber_ = number; }
    const std::shared_ptr<ui::Layer>& imageLayer() const { return imageLayer_; }

    // A new photo: the background clears and the content transform resets, both animated.
    void setImage(std::shared_ptr<const graphics::Image> image);
    // The photo with its effects, shown at once; the content transform stays.
    void setProcessedImage(std::shared_ptr<const graphics::Image> image);
    // Hides ui::Layer::setFrame so that the image layer follows the cell's size.
    void setFrame(const base::Rect& frame);

    void resetContentTransform();
    // Each changes the content transform at once, in the content's own coordinates.
    void setCellContentScale(double factor);
    void setCellContentRotation(double radians);
    // A move in the cell's points, whatever the content's rotation and scale.
    void setCellContentTranslation(base::Point delta);

private:
    KXCollageCellLayer();

    int cellNumber_ = 0;
    std::shared_ptr<ui::Layer> imageLayer_;
};
