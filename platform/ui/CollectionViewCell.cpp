#include "ui/CollectionViewCell.h"

#include "ui/CellBackground.h"

namespace ui {

namespace {

constexpr double kDeselectFade = 0.25;

}  // namespace

std::shared_ptr<CollectionViewCell> CollectionViewCell::create(const base::Rect& frame)
{
    auto cell = std::shared_ptr<CollectionViewCell>(new CollectionViewCell(frame));
    cell->build();
    return cell;
}

CollectionViewCell::CollectionViewCell(const base::Rect& frame)
    : CollectionReusableView(frame), contentView_(View::create(base::Rect({0, 0}, frame.size)))
{
}

void CollectionViewCell::build()
{
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    replaceCellBackground(*this, backgroundView_, std::move(view));
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    replaceCellBackground(*this, selectedBackgroundView_, std::move(view), contentView_.get());
    updateSelectedBackground(false);
    setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected)
{
    setSelected(selected, false);
}

void CollectionViewCell::setSelected(bool selected, bool animated)
{
    selected_ = selected;
    updateSelectedBackground(animated);
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    updateSelectedBackground(false);
}

void CollectionViewCell::updateSelectedBackground(bool animated)
{
    if (!selectedBackgroundView_)
        return;
    const double alpha = selected_ || highlighted_ ? 1 : 0;
    if (animated)
        View::animate(kDeselectFade, [&] { selectedBackgroundView_->setAlpha(alpha); });
    else
        performWithoutAnimation([&] { selectedBackgroundView_->setAlpha(alpha); });
}

void CollectionViewCell::prepareForReuse()
{
    selected_ = highlighted_ = false;
    updateSelectedBackground(false);
}

void CollectionViewCell::layoutSubviews()
{
    const base::Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_)
        backgroundView_->setFrame(b);
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(b);
}

}  // namespace ui
