#pragma once

#include <memory>

#include "ui/CollectionReusableView.h"

namespace ui {

// A cell of a collection view: a content view filling it, over an optional
// background view; the selected background view shows while the cell is
// selected or highlighted (touched).
class CollectionViewCell : public CollectionReusableView {
public:
    static std::shared_ptr<CollectionViewCell> create(const base::Rect& frame = {});

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    // Animated, the selected background fades out.
    void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    explicit CollectionViewCell(const base::Rect& frame);
    // Adds the content view once the cell is shared.
    void build();

private:
    void updateSelectedBackground(bool animated);

    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
