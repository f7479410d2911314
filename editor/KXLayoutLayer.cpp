#include "editor/KXLayoutLayer.h"

std::shared_ptr<KXLayoutLayer> KXLayoutLayer::create()
{
    return std::shared_ptr<KXLayoutLayer>(new KXLayoutLayer());
}

void KXLayoutLayer::setCollageLayout(std::shared_ptr<KXCollage> collage, const base::Rect& frame)
{
    setFrame(frame);
    currentCollage_ = std::move(collage);
    updateCellsArray();
    updateCellsPosition();
}

void KXLayoutLayer::updateCellsArray()
{
    const std::size_t target = currentCollage_ ? currentCollage_->cells().size() : 1;
    while (cellLayers_.size() < target) {
        auto cellLayer = KXCollageCellLayer::create();
        cellLayers_.push_back(cellLayer);
        addSublayer(cellLayer);
    }
    while (cellLayers_.size() > target) {
        cellLayers_.back()->removeFromSuperlayer();
        cellLayers_.pop_back();
    }
}

void KXLayoutLayer::updateCellsPosition()
{
    const base::Rect square{0, 0, bounds().width(), bounds().width()};
    if (!currentCollage_) {
        if (cellLayers_.empty())
            return;
        cellLayers_.front()->setFrame(KXCollageCell::singleCollageCellFrameForParentFrame(square, false));
        cellLayers_.front()->setCellNumber(0);
        return;
    }
    const auto& cells = currentCollage_->cells();
    if (cells.size() != cellLayers_.size())
        return;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cellLayers_[i]->setFrame(cells[i]->cellFrameInParentFrame(square, false));
        cellLayers_[i]->setCellNumber(int(i));
    }
}
