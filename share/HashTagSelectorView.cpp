/*
 * Builds the sideways hashtag strip and answers its own collection view as both data source and
 * flow-layout delegate. initWithFrame loads the history into hashtags_ before build() creates the
 * collection view, so the strip already holds the stored tags before build() hooks it up to the
 * collection view. Item count, item size, cell text and selection all index the same hashtags_
 * vector by item. A tap is passed on to the weakly held delegate, and is dropped if that delegate
 * no longer exists.
 */
#include "share/HashTagSelectorView.h"

#include <algorithm>

#include "common/HashTagManager.h"
#include "common/KXColorCommon.h"
#include "graphics/TextLayout.h"
#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Label.h"

namespace {

// Reuse identifier that build() registers and cellForItemAtIndexPath dequeues; the two uses must
// name the same string.
constexpr const char* kCellIdentifier = "hashtagCell";
// Marks the label a cell already carries, so a reused cell finds its label again instead of
// getting a second one stacked on top.
constexpr int kLabelTag = 10;
// Spacing between neighbouring items; in a horizontal flow layout the minimum line spacing is the
// gap along the scroll direction.
constexpr double kGap = 5;

// One font is used both to measure a tag in sizeForItemAtIndexPath and to draw it in the cell
// label, so item widths fit the drawn text.
graphics::Font tagFont()
{
    return graphics::Font::boldSystemFont(15);
}

}  // namespace

std::shared_ptr<HashTagSelectorView> HashTagSelectorView::initWithFrame(const base::Rect& frame)
{
    // Plain new because the constructor is private; the history must be loaded before build() so
    // the collection view's first queries already see the tags.
    auto view = std::shared_ptr<HashTagSelectorView>(new HashTagSelectorView(frame));
    view->populateHashTagArray();
    view->build();
    return view;
}

void HashTagSelectorView::populateHashTagArray()
{
    hashtags_ = HashTagManager::getHashtagHistory();
}

void HashTagSelectorView::build()
{
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    layout->setMinimumLineSpacing(kGap);
    collectionView_ = ui::CollectionView::create({0, 0, bounds().width(), bounds().height()}, layout);
    // The strip registers itself as delegate and data source through its shared pointer, so this
    // runs only after initWithFrame has put the object in a shared_ptr.
    const auto self = std::static_pointer_cast<HashTagSelectorView>(sharedView());
    collectionView_->setDelegate(self);
    collectionView_->setDataSource(self);
    // Newly made cells arrive bare; cellForItemAtIndexPath adds the label the first time a cell is
    // used.
    collectionView_->registerClass(kCellIdentifier, [] { return ui::CollectionViewCell::create(); });
    collectionView_->setBackgroundColor(KXColorCommon::backgroundColor());
    addSubview(collectionView_);
}

int HashTagSelectorView::numberOfItemsInSection(ui::CollectionView&, int)
{
    return int(hashtags_.size());
}

std::optional<base::Size> HashTagSelectorView::sizeForItemAtIndexPath(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                      const ui::IndexPath& indexPath)
{
    // Width is the measured width of the truncated text, capped at kMaximumTagWidth (300), plus
    // kTagPadding (5): a tag measuring 60 gives 65, and one measuring 300 or more gives 305.
    // Height is capped at the strip's own height, and at() throws on an item past the end.
    const std::string shown =
        graphics::truncatedText(hashtags_.at(indexPath.item), tagFont(), kMaximumTagWidth);
    const base::Size measured = graphics::boundingSize(shown, tagFont());
    return base::Size{std::min(measured.width, kMaximumTagWidth) + kTagPadding,
                      std::min(measured.height, bounds().height())};
}

std::shared_ptr<ui::CollectionViewCell> HashTagSelectorView::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                    const ui::IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(kCellIdentifier, indexPath);
    // A reused cell already holds the tagged label, so only its frame is moved to the cell's
    // current bounds; a fresh cell gets a label built and tagged once.
    auto label = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kLabelTag));
    if (label) {
        label->setFrame(cell->bounds());
    } else {
        label = ui::Label::create(cell->bounds());
        label->setFont(tagFont());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTag(kLabelTag);
        label->setBackgroundColor(base::Color::clear());
        cell->addSubview(label);
    }
    // Text is set on every call, reused cell or not, so a recycled cell never keeps the previous
    // item's tag.
    label->setText(hashtags_.at(indexPath.item));
    cell->setBackgroundColor(base::Color::clear());
    return cell;
}

void HashTagSelectorView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    // Weak delegate: if its owner is gone the tap does nothing.
    if (const auto delegate = delegate_.lock())
        delegate->hashtagsDidChooseHashTag(*this, hashtags_.at(indexPath.item));
}
