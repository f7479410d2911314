#include "ui/TableView.h"

#include <algorithm>
#include <utility>

#include "ui/Nib.h"

namespace ui {

std::shared_ptr<TableView> TableView::create(const base::Rect& frame)
{
    auto view = std::shared_ptr<TableView>(new TableView(frame));
    view->build();
    return view;
}

TableView::TableView(const base::Rect& frame) : ScrollView(frame)
{
    setBackgroundColor(base::Color::white());
    setAlwaysBounceVertical(true);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
    invalidateGeometry();
}

void TableView::setRowHeight(double height)
{
    rowHeight_ = height;
    invalidateGeometry();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    separatorStyle_ = style;
    for (const auto& [path, cell] : visible_)
        configureSeparator(*cell);
}

void TableView::setSeparatorColor(const base::Color& color)
{
    separatorColor_ = color;
    for (const auto& [path, cell] : visible_)
        configureSeparator(*cell);
}

void TableView::setSeparatorInset(const base::EdgeInsets& insets)
{
    separatorInset_ = insets;
    for (const auto& [path, cell] : visible_)
        configureSeparator(*cell);
}

void TableView::configureSeparator(TableViewCell& cell) const
{
    cell.setSeparator(separatorColor_, separatorInset_.left, separatorInset_.right,
                      separatorStyle_ == TableViewCellSeparatorStyle::SingleLine);
}

void TableView::registerClass(const std::string& reuseIdentifier, CellFactory factory)
{
    pool_.registerFactory(reuseIdentifier, [factory = std::move(factory)]() -> std::shared_ptr<View> {
        return factory ? factory() : nullptr;
    });
}

void TableView::registerNib(const std::shared_ptr<Nib>& nib, const std::string& reuseIdentifier)
{
    if (nib)
        pool_.registerFactory(reuseIdentifier, [nib] { return nib->instantiate(); });
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier)
{
    const auto taken = pool_.take(reuseIdentifier);
    const auto cell = std::dynamic_pointer_cast<TableViewCell>(taken.view);
    if (!cell)
        return nullptr;
    if (taken.reused)
        cell->prepareForReuse();
    cell->reuseIdentifier_ = reuseIdentifier;
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                            const IndexPath& indexPath)
{
    auto cell = dequeueReusableCellWithIdentifier(reuseIdentifier);
    if (cell) {
        const base::Rect frame = rectForRowAtIndexPath(indexPath);
        performWithoutAnimation([&] { cell->setFrame(frame); });
        cell->layoutIfNeeded();
    }
    return cell;
}

void TableView::invalidateGeometry()
{
    geometryStale_ = true;
    setNeedsLayout();
}

void TableView::reloadData()
{
    unhighlight();
    for (const auto& [path, cell] : std::exchange(visible_, {})) {
        if (cell->reuseIdentifier().empty())
            cell->removeFromSuperview();
        else
            pool_.put(cell->reuseIdentifier(), cell);
    }
    for (const auto& [section, header] : std::exchange(headers_, {}))
        header->removeFromSuperview();
    selected_.reset();
    invalidateGeometry();
}

void TableView::computeGeometryIfNeeded()
{
    if (!geometryStale_)
        return;
    geometryStale_ = false;
    sections_.clear();
    const auto source = dataSource();
    const auto d = delegate();
    const int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    double y = 0;
    for (int s = 0; s < count; ++s) {
        Section section;
        section.top = y;
        section.headerHeight = d ? std::max(0.0, d->heightForHeaderInSection(*this, s).value_or(0)) : 0;
        y += section.headerHeight;
        const int rows = std::max(0, source->numberOfRowsInSection(*this, s));
        for (int r = 0; r < rows; ++r) {
            const double height = d ? d->heightForRowAtIndexPath(*this, IndexPath::forRow(r, s)).value_or(rowHeight_)
                                    : rowHeight_;
            section.rowTops.push_back(y);
            section.rowHeights.push_back(height);
            y += height;
        }
        section.bottom = y;
        sections_.push_back(std::move(section));
    }
    setContentSize({bounds().width(), y});
}

int TableView::numberOfSections()
{
    computeGeometryIfNeeded();
    return int(sections_.size());
}

int TableView::numberOfRowsInSection(int section)
{
    computeGeometryIfNeeded();
    return section >= 0 && section < int(sections_.size()) ? int(sections_[std::size_t(section)].rowTops.size()) : 0;
}

base::Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= numberOfRowsInSection(indexPath.section))
        return {};
    const Section& section = sections_[std::size_t(indexPath.section)];
    const auto r = std::size_t(indexPath.row());
    return base::Rect(0, section.rowTops[r], bounds().width(), section.rowHeights[r]);
}

base::Rect TableView::rectForHeaderInSection(int section)
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = sections_[std::size_t(section)];
    return base::Rect(0, s.top, bounds().width(), s.headerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const base::Point& point)
{
    computeGeometryIfNeeded();
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (point.y < section.top || point.y >= section.bottom)
            continue;
        for (std::size_t r = 0; r < section.rowTops.size(); ++r) {
            if (point.y >= section.rowTops[r] && point.y < section.rowTops[r] + section.rowHeights[r])
                return IndexPath::forRow(int(r), int(s));
        }
    }
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_)
        paths.push_back(path);
    return paths;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const
{
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [path, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const
{
    const auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (const auto& [path, shown] : visible_) {
        if (shown.get() == &cell)
            return path;
    }
    return std::nullopt;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    const base::Rect row = rectForRowAtIndexPath(indexPath);
    if (row.isEmpty())
        return;
    if (position == TableViewScrollPosition::None) {
        scrollRectToVisible(row, animated);
        return;
    }
    const double height = bounds().height();
    const base::EdgeInsets inset = contentInset();
    double y = row.minY() - inset.top;
    if (position == TableViewScrollPosition::Middle)
        y = row.midY() - height / 2;
    else if (position == TableViewScrollPosition::Bottom)
        y = row.maxY() - height + inset.bottom;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position)
{
    if (selected_ && *selected_ != indexPath)
        deselectRowAtIndexPath(*selected_, false);
    selected_ = indexPath;
    if (const auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(true, false);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    if (selected_ == indexPath)
        selected_.reset();
    if (const auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

void TableView::layoutSubviews()
{
    computeGeometryIfNeeded();
    setContentSize({bounds().width(), contentSize().height});
    layOutCells();
    layOutHeaders();
    ScrollView::layoutSubviews();
}

void TableView::layOutCells()
{
    const base::Rect visible = bounds();
    std::vector<IndexPath> wanted;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (section.bottom <= visible.minY() || section.top >= visible.maxY())
            continue;
        for (std::size_t r = 0; r < section.rowTops.size(); ++r) {
            const double top = section.rowTops[r], bottom = top + section.rowHeights[r];
            if (bottom > visible.minY() && top < visible.maxY())
                wanted.push_back(IndexPath::forRow(int(r), int(s)));
        }
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) != wanted.end()) {
            ++it;
            continue;
        }
        if (highlighted_ == it->first)
            highlighted_.reset();
        if (it->second->reuseIdentifier().empty())
            it->second->removeFromSuperview();
        else
            pool_.put(it->second->reuseIdentifier(), it->second);
        it = visible_.erase(it);
    }
    const auto source = dataSource();
    for (const IndexPath& path : wanted) {
        auto it = visible_.find(path);
        const bool fresh = it == visible_.end();
        if (fresh) {
            auto cell = source ? source->cellForRowAtIndexPath(*this, path) : nullptr;
            if (!cell)
                continue;
            it = visible_.emplace(path, std::move(cell)).first;
        }
        TableViewCell& cell = *it->second;
        const base::Rect frame = rectForRowAtIndexPath(path);
        performWithoutAnimation([&] { cell.setFrame(frame); });
        if (!fresh)
            continue;
        configureSeparator(cell);
        cell.setSelected(selected_ == path, false);
        if (const auto d = delegate())
            d->willDisplayCell(*this, cell, path);
        insertSubview(it->second, 0);
    }
}

void TableView::layOutHeaders()
{
    const base::Rect visible = bounds();
    const double stickAt = visible.minY() + contentInset().top;
    const auto d = delegate();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const int index = int(s);
        const bool shown = section.headerHeight > 0 && section.bottom > visible.minY() && section.top < visible.maxY();
        auto it = headers_.find(index);
        if (!shown) {
            if (it != headers_.end()) {
                it->second->removeFromSuperview();
                headers_.erase(it);
            }
            continue;
        }
        if (it == headers_.end()) {
            auto header = d ? d->viewForHeaderInSection(*this, index) : nullptr;
            if (!header)
                continue;
            it = headers_.emplace(index, std::move(header)).first;
            addSubview(it->second);
        }
        // A plain table's header sticks to the top while its section is in view.
        const double y = std::min(std::max(section.top, stickAt), section.bottom - section.headerHeight);
        performWithoutAnimation([&] { it->second->setFrame(base::Rect(0, y, visible.width(), section.headerHeight)); });
        bringSubviewToFront(it->second.get());
    }
}

void TableView::unhighlight()
{
    if (const auto path = std::exchange(highlighted_, std::nullopt)) {
        if (const auto cell = cellForRowAtIndexPath(*path))
            cell->setHighlighted(false, false);
    }
}

void TableView::touchesBegan(const TouchSet& touches, const Event& event)
{
    unhighlight();
    // Two fingers pinch or scroll; only one taps.
    if (!allowsSelection_ || touches.empty() || event.touchesWithinView(this).size() > 1)
        return;
    const auto path = indexPathForRowAtPoint(touches.front()->locationInView(this));
    const auto d = delegate();
    if (!path || (d && !d->shouldHighlightRowAtIndexPath(*this, *path)))
        return;
    highlighted_ = path;
    if (const auto cell = cellForRowAtIndexPath(*path))
        cell->setHighlighted(true, false);
}

void TableView::touchesEnded(const TouchSet& touches, const Event&)
{
    const auto path = highlighted_;
    unhighlight();
    if (!path || touches.empty() || indexPathForRowAtPoint(touches.front()->locationInView(this)) != path)
        return;
    const auto keep = sharedView();
    const auto d = delegate();
    const auto target = d ? d->willSelectRowAtIndexPath(*this, *path) : path;
    if (!target)
        return;
    const auto previous = selected_;
    selectRowAtIndexPath(*target, false, TableViewScrollPosition::None);
    if (!d)
        return;
    if (previous && *previous != *target)
        d->didDeselectRowAtIndexPath(*this, *previous);
    d->didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesCancelled(const TouchSet&, const Event&)
{
    unhighlight();
}

}  // namespace ui
