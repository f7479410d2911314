#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "collage/KXCollage.h"
#include "editor/KXCollageCellLayer.h"
#include "ui/Layer.h"

// The canvas square: one cell layer per cell of the current collage (one for
// the single photo), each at its rectangle for the border width.
class KXLayoutLayer : public ui::Layer {
public:
    static std::shared_ptr<KXLayoutLayer> create();

    const std::vector<std::shared_ptr<KXCollageCellLayer>>& cellLayers() const { return cellLayers_; }
    // None for the single photo.
    const std::shared_ptr<KXCollage>& currentCollage() const { return currentCollage_; }

    void setCollageLayout(std::shared_ptr<KXCollage> collage, const base::Rect& frame);
    // Adds or drops layers at the end; the layers that stay keep their photo and transform.
    void updateCellsArray();
    // Moves each layer to its cell's rectangle, animated.
    void updateCellsPosition();

private:
    KXLayoutLayer() = default;

    std::vector<std::shared_ptr<KXCollageCellLayer>> cellLayers_;
    std::shared_ptr<KXCollage> currentCollage_;
};
