#include "ui/CollectionView.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "ui/Nib.h"

namespace ui {

namespace {

std::string cellQueue(const std::string& reuseIdentifier)
{
    return "cell/" + reuseIdentifier;
}

std::string supplementaryQueue(const std::string& kind, const std::string& reuseIdentifier)
{
    return kind + "/" + reuseIdentifier;
}

}  // namespace

std::shared_ptr<CollectionView> CollectionView::create(const base::Rect& frame,
                                                       std::shared_ptr<CollectionViewLayout> layout)
{
    auto view = std::shared_ptr<CollectionView>(new CollectionView(frame, std::move(layout)));
    view->build();
    return view;
}

CollectionView::CollectionView(const base::Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout))
{
    if (layout_)
        layout_->collectionView_ = this;
}

CollectionView::~CollectionView()
{
    if (layout_ && layout_->collectionView_ == this)
        layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout)
{
    if (layout_ && layout_->collectionView_ == this)
        layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    if (layout_)
        layout_->collectionView_ = this;
    layoutWasInvalidated();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
    layoutWasInvalidated();
}

void CollectionView::registerClass(const std::string& reuseIdentifier, CellFactory factory)
{
    pool_.registerFactory(cellQueue(reuseIdentifier), [factory = std::move(factory)]() -> std::shared_ptr<View> {
        return factory ? factory() : nullptr;
    });
}

void CollectionView::registerNib(const std::shared_ptr<Nib>& nib, const std::string& reuseIdentifier)
{
    if (nib)
        pool_.registerFactory(cellQueue(reuseIdentifier), [nib] { return nib->instantiate(); });
}

void CollectionView::registerClassForSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                                       ViewFactory factory)
{
    pool_.registerFactory(supplementaryQueue(kind, reuseIdentifier),
                          [factory = std::move(factory)]() -> std::shared_ptr<View> {
                              return factory ? factory() : nullptr;
                          });
}

void CollectionView::registerNibForSupplementaryView(const std::shared_ptr<Nib>& nib, const std::string& kind,
                                                     const std::string& reuseIdentifier)
{
    if (nib)
        pool_.registerFactory(supplementaryQueue(kind, reuseIdentifier), [nib] { return nib->instantiate(); });
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeue(const std::string& queueKey)
{
    const auto taken = pool_.take(queueKey);
    const auto view = std::dynamic_pointer_cast<CollectionReusableView>(taken.view);
    if (!view)
        return nullptr;
    if (taken.reused)
        view->prepareForReuse();
    view->reuseQueue_ = queueKey;
    return view;
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                                        const IndexPath& indexPath)
{
    const auto cell = std::dynamic_pointer_cast<CollectionViewCell>(dequeue(cellQueue(reuseIdentifier)));
    if (!cell) {
        base::log("No cell is registered for the identifier %@", reuseIdentifier);
        return nullptr;
    }
    cell->reuseIdentifier_ = reuseIdentifier;
    prepareLayoutIfNeeded();
    if (const auto attributes = layout_ ? layout_->layoutAttributesForItemAtIndexPath(indexPath) : std::nullopt)
        apply(*cell, *attributes);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath& indexPath)
{
    const auto view = dequeue(supplementaryQueue(kind, reuseIdentifier));
    if (!view) {
        base::log("No %@ view is registered for the identifier %@", kind, reuseIdentifier);
        return nullptr;
    }
    view->reuseIdentifier_ = reuseIdentifier;
    prepareLayoutIfNeeded();
    if (const auto attributes = layout_ ? layout_->layoutAttributesForSupplementaryView(kind, indexPath) : std::nullopt)
        apply(*view, *attributes);
    return view;
}

void CollectionView::enqueue(const std::shared_ptr<CollectionReusableView>& view)
{
    if (view->reuseQueue_.empty())
        view->removeFromSuperview();
    else
        pool_.put(view->reuseQueue_, view);
}

void CollectionView::recycleAllVisible()
{
    highlighted_.reset();
    const auto shown = std::exchange(visible_, {});
    for (const auto& [key, view] : shown)
        enqueue(view);
}

void CollectionView::reloadData()
{
    recycleAllVisible();
    selected_.clear();
    countsStale_ = true;
    layoutStale_ = true;
    setNeedsLayout();
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths)
{
    for (const IndexPath& path : indexPaths) {
        const auto it = visible_.find({CollectionElementCategory::Cell, "", path});
        if (it == visible_.end())
            continue;
        enqueue(it->second);
        visible_.erase(it);
    }
    layoutWasInvalidated();
}

void CollectionView::layoutWasInvalidated()
{
    layoutStale_ = true;
    setNeedsLayout();
}

int CollectionView::numberOfSections()
{
    if (countsStale_) {
        countsStale_ = false;
        layoutStale_ = true;
        itemCounts_.clear();
        if (const auto source = dataSource()) {
            const int sections = std::max(0, source->numberOfSectionsInCollectionView(*this));
            for (int s = 0; s < sections; ++s)
                itemCounts_.push_back(std::max(0, source->numberOfItemsInSection(*this, s)));
        }
    }
    return int(itemCounts_.size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    const int sections = numberOfSections();
    return section >= 0 && section < sections ? itemCounts_[std::size_t(section)] : 0;
}

void CollectionView::prepareLayoutIfNeeded()
{
    numberOfSections();
    if (bounds().size != preparedSize_)
        layoutStale_ = true;
    if (!layoutStale_ || !layout_)
        return;
    layoutStale_ = false;
    preparedSize_ = bounds().size;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::apply(CollectionReusableView& view, const CollectionViewLayoutAttributes& attributes)
{
    performWithoutAnimation([&] {
        view.setFrame(attributes.frame);
        view.setAlpha(attributes.alpha);
        view.setHidden(attributes.hidden);
    });
    view.applyLayoutAttributes(attributes);
    view.layoutIfNeeded();
}

std::shared_ptr<CollectionReusableView> CollectionView::makeElement(const CollectionViewLayoutAttributes& attributes)
{
    const auto source = dataSource();
    if (!source)
        return nullptr;
    if (attributes.category == CollectionElementCategory::Cell)
        return source->cellForItemAtIndexPath(*this, attributes.indexPath);
    return source->viewForSupplementaryElementOfKind(*this, attributes.kind, attributes.indexPath);
}

void CollectionView::layoutSubviews()
{
    prepareLayoutIfNeeded();
    std::map<ElementKey, CollectionViewLayoutAttributes> wanted;
    if (layout_ && dataSource()) {
        for (auto& attributes : layout_->layoutAttributesForElementsInRect(bounds()))
            wanted[{attributes.category, attributes.kind, attributes.indexPath}] = attributes;
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        if (highlighted_ && it->first.category == CollectionElementCategory::Cell && it->first.indexPath == *highlighted_)
            highlighted_.reset();
        enqueue(it->second);
        it = visible_.erase(it);
    }
    for (const auto& [key, attributes] : wanted) {
        auto it = visible_.find(key);
        if (it == visible_.end()) {
            auto view = makeElement(attributes);
            if (!view)
                continue;
            it = visible_.emplace(key, std::move(view)).first;
        }
        auto& view = it->second;
        apply(*view, attributes);
        if (view->superview().get() != this)
            addSubview(view);
        if (auto* cell = dynamic_cast<CollectionViewCell*>(view.get()))
            cell->setSelected(selected_.contains(key.indexPath));
    }
    ScrollView::layoutSubviews();
}

void CollectionView::select(const IndexPath& indexPath, bool animated)
{
    if (!allowsMultipleSelection_) {
        for (const IndexPath& other : std::set<IndexPath>(selected_)) {
            if (other != indexPath)
                deselectItemAtIndexPath(other, animated);
        }
    }
    selected_.insert(indexPath);
    if (const auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true, false);
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated, unsigned scrollPosition)
{
    if (!allowsSelection_)
        return;
    select(indexPath, animated);
    if (scrollPosition != CollectionViewScrollPositionNone)
        scrollToItemAtIndexPath(indexPath, scrollPosition, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool animated)
{
    selected_.erase(indexPath);
    if (const auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    return {selected_.begin(), selected_.end()};
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, unsigned position, bool animated)
{
    prepareLayoutIfNeeded();
    const auto attributes = layout_ ? layout_->layoutAttributesForItemAtIndexPath(indexPath) : std::nullopt;
    if (!attributes) {
        base::log("No item at section %d, item %d to scroll to", indexPath.section, indexPath.item);
        return;
    }
    const base::Rect f = attributes->frame;
    const base::Size size = bounds().size;
    const base::EdgeInsets inset = contentInset();
    base::Point offset = contentOffset();
    if (position & CollectionViewScrollPositionLeft)
        offset.x = f.minX() - inset.left;
    else if (position & CollectionViewScrollPositionCenteredHorizontally)
        offset.x = f.midX() - size.width / 2;
    else if (position & CollectionViewScrollPositionRight)
        offset.x = f.maxX() - size.width + inset.right;
    if (position & CollectionViewScrollPositionTop)
        offset.y = f.minY() - inset.top;
    else if (position & CollectionViewScrollPositionCenteredVertically)
        offset.y = f.midY() - size.height / 2;
    else if (position & CollectionViewScrollPositionBottom)
        offset.y = f.maxY() - size.height + inset.bottom;
    const base::Point low = minimumContentOffset(), high = maximumContentOffset();
    setContentOffset({std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)}, animated);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const base::Point& point)
{
    for (const auto& attributes : layoutAttributesForElementsInRect(base::Rect(point.x - 0.5, point.y - 0.5, 1, 1))) {
        if (attributes.category == CollectionElementCategory::Cell && attributes.frame.contains(point))
            return attributes.indexPath;
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const
{
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (const auto& [key, view] : visible_) {
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view))
            cells.push_back(std::move(cell));
    }
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> paths;
    for (const auto& [key, view] : visible_) {
        if (key.category == CollectionElementCategory::Cell)
            paths.push_back(key.indexPath);
    }
    return paths;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const
{
    const auto it = visible_.find({CollectionElementCategory::Cell, "", indexPath});
    return it == visible_.end() ? nullptr : std::dynamic_pointer_cast<CollectionViewCell>(it->second);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    for (const auto& [key, view] : visible_) {
        if (view.get() == &cell)
            return key.indexPath;
    }
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath)
{
    prepareLayoutIfNeeded();
    return layout_ ? layout_->layoutAttributesForItemAtIndexPath(indexPath) : std::nullopt;
}

std::vector<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForElementsInRect(const base::Rect& rect)
{
    prepareLayoutIfNeeded();
    return layout_ ? layout_->layoutAttributesForElementsInRect(rect) : std::vector<CollectionViewLayoutAttributes>{};
}

void CollectionView::unhighlight()
{
    if (const auto path = std::exchange(highlighted_, std::nullopt)) {
        if (const auto cell = cellForItemAtIndexPath(*path))
            cell->setHighlighted(false);
    }
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event& event)
{
    unhighlight();
    // Two fingers pinch or scroll; only one taps.
    if (!allowsSelection_ || touches.empty() || event.touchesWithinView(this).size() > 1)
        return;
    const auto path = indexPathForItemAtPoint(touches.front()->locationInView(this));
    const auto d = delegate();
    if (!path || (d && !d->shouldHighlightItemAtIndexPath(*this, *path)))
        return;
    highlighted_ = path;
    if (const auto cell = cellForItemAtIndexPath(*path))
        cell->setHighlighted(true);
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event&)
{
    const auto path = highlighted_;
    unhighlight();
    if (!path || touches.empty() || indexPathForItemAtPoint(touches.front()->locationInView(this)) != path)
        return;
    const auto keep = sharedView();
    const auto d = delegate();
    if (allowsMultipleSelection_ && selected_.contains(*path)) {
        deselectItemAtIndexPath(*path, false);
        if (d)
            d->didDeselectItemAtIndexPath(*this, *path);
        return;
    }
    if (d && !d->shouldSelectItemAtIndexPath(*this, *path))
        return;
    const std::set<IndexPath> before = selected_;
    select(*path, false);
    if (!d)
        return;
    for (const IndexPath& other : before) {
        if (!selected_.contains(other))
            d->didDeselectItemAtIndexPath(*this, other);
    }
    d->didSelectItemAtIndexPath(*this, *path);
}

void CollectionView::touchesCancelled(const TouchSet&, const Event&)
{
    unhighlight();
}

}  // namespace ui
