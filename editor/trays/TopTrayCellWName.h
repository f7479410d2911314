#pragma once

#include <memory>

#include "ui/CollectionViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// An item cell of the named-item trays: a picture over a title strip, both in
// a content view that sits at the cell's bottom and rises while the item is
// selected. Made from the cell template "TopTrayCellWName".
class TopTrayCellWName : public ui::CollectionViewCell {
public:
    static constexpr const char* kNibName = "TopTrayCellWName";
    static constexpr double kTitleHeight = 18;
    static constexpr double kLiftDuration = 0.15;

    // Registers the cell templates of the item cells, once.
    static void registerNibs();

    bool cellUp() const { return cellUp_; }
    const std::shared_ptr<ui::ImageView>& cellImage() const { return cellImage_; }
    const std::shared_ptr<ui::Label>& cellTitle() const { return cellTitle_; }
    const std::shared_ptr<ui::View>& backView() const { return backView_; }

    void awakeFromNib() override;
    void prepareForReuse() override;
    // No picture, no title, content lowered at once.
    virtual void resetCell();
    // Lifts the content once; lifting again does nothing until it is restored.
    void moveContentUpByValue(double value, bool animated);
    // Puts the content back at the cell's bottom.
    void restoreContentPositionAnimated(bool animated);

    void layoutSubviews() override;

    // A cell as its template builds it.
    static std::shared_ptr<TopTrayCellWName> makeForNib(const base::Rect& frame);

protected:
    explicit TopTrayCellWName(const base::Rect& frame);
    // Adds the outlets once the cell is shared.
    void buildContent();
    // Places the content view at the bottom (or lifted) and its picture and title in it.
    virtual void layoutContent();
    static bool animates(bool animated);

private:
    double bottomAlignedY() const;
    void placeContent(double y, bool animated);

    bool cellUp_ = false;
    double lift_ = 0;
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::ImageView> cellImage_;
    std::shared_ptr<ui::Label> cellTitle_;
};
