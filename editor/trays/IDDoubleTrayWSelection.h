#pragma once

#include <optional>

#include "editor/trays/KXDoubleTray.h"

class TopTrayCellWName;

// A two-row tray whose upper row shows named item cells and lifts the selected one.
class IDDoubleTrayWSelection : public KXDoubleTray {
public:
    static base::Size bestFrameSize();
    static constexpr double kLift = 15;

    const std::optional<ui::IndexPath>& indexpathTopSel() const { return indexpathTopSel_; }
    double topButtonWidthWName() const { return topButtonWidthWName_; }
    double topCollectionHeightWName() const { return topCollectionHeightWName_; }

    // Drops the lifted selection.
    virtual void deselectTopItem();
    void reloadTrayData() override;

protected:
    explicit IDDoubleTrayWSelection(const base::Rect& frame);
    void initWithFrame() override;
    // Item width and base height of the upper row.
    virtual void setSizeValues();
    void setSizeValues(double topButtonWidth, double topCollectionHeight);
    void selectedTopItemAtIndexPath(const ui::IndexPath& indexPath) override;

    // A named item cell of the reuse identifier for the path, lifted at once when
    // it is the selection, titled with the item's name on its colour.
    std::shared_ptr<TopTrayCellWName> namedCellForItemAtIndexPath(const std::string& reuseIdentifier,
                                                                   const ui::IndexPath& indexPath,
                                                                   const std::string& name, const base::Color& color);

private:
    std::shared_ptr<TopTrayCellWName> namedCellAt(const std::optional<ui::IndexPath>& indexPath) const;

    std::optional<ui::IndexPath> indexpathTopSel_;
    double topButtonWidthWName_ = 70;
    double topCollectionHeightWName_ = 80;
};
