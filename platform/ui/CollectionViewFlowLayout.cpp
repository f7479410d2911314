#include "ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "ui/CollectionView.h"

namespace ui {

namespace {

constexpr double kFitTolerance = 1e-6;

// The flow's two directions: `along` the scrolling, `across` the lines.
struct Axes {
    bool vertical;

    double across(const base::Size& s) const { return vertical ? s.width : s.height; }
    double along(const base::Size& s) const { return vertical ? s.height : s.width; }
    base::Rect rect(double across, double along, double acrossLength, double alongLength) const
    {
        return vertical ? base::Rect(across, along, acrossLength, alongLength)
                        : base::Rect(along, across, alongLength, acrossLength);
    }
    double acrossStart(const base::EdgeInsets& i) const { return vertical ? i.left : i.top; }
    double acrossEnd(const base::EdgeInsets& i) const { return vertical ? i.right : i.bottom; }
    double alongStart(const base::EdgeInsets& i) const { return vertical ? i.top : i.left; }
    double alongEnd(const base::EdgeInsets& i) const { return vertical ? i.bottom : i.right; }
};

}  // namespace

std::shared_ptr<CollectionViewFlowLayout> CollectionViewFlowLayout::create()
{
    return std::shared_ptr<CollectionViewFlowLayout>(new CollectionViewFlowLayout());
}

void CollectionViewFlowLayout::setScrollDirection(ScrollDirection direction)
{
    direction_ = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::setItemSize(const base::Size& size)
{
    itemSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    lineSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    interitemSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const base::EdgeInsets& insets)
{
    sectionInset_ = insets;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(const base::Size& size)
{
    headerSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(const base::Size& size)
{
    footerSize_ = size;
    invalidateLayout();
}

CollectionViewFlowLayout::Metrics CollectionViewFlowLayout::metricsFor(int section) const
{
    Metrics m{sectionInset_, lineSpacing_, interitemSpacing_, headerSize_, footerSize_};
    CollectionView* view = collectionView();
    const auto delegate = view ? std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(view->delegate()) : nullptr;
    if (!delegate)
        return m;
    auto& self = const_cast<CollectionViewFlowLayout&>(*this);
    m.inset = delegate->insetForSectionAtIndex(*view, self, section).value_or(m.inset);
    m.lineSpacing = delegate->minimumLineSpacingForSectionAtIndex(*view, self, section).value_or(m.lineSpacing);
    m.interitemSpacing =
        delegate->minimumInteritemSpacingForSectionAtIndex(*view, self, section).value_or(m.interitemSpacing);
    m.header = delegate->referenceSizeForHeaderInSection(*view, self, section).value_or(m.header);
    m.footer = delegate->referenceSizeForFooterInSection(*view, self, section).value_or(m.footer);
    return m;
}

base::Size CollectionViewFlowLayout::sizeForItem(const IndexPath& indexPath) const
{
    CollectionView* view = collectionView();
    const auto delegate = view ? std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(view->delegate()) : nullptr;
    if (!delegate)
        return itemSize_;
    return delegate->sizeForItemAtIndexPath(*view, const_cast<CollectionViewFlowLayout&>(*this), indexPath)
        .value_or(itemSize_);
}

void CollectionViewFlowLayout::prepareLayout()
{
    sections_.clear();
    contentSize_ = {};
    CollectionView* view = collectionView();
    if (!view)
        return;
    const Axes axes{direction_ == ScrollDirection::Vertical};
    double position = 0;
    for (int s = 0; s < view->numberOfSections(); ++s) {
        Section section;
        position = layOutSection(s, position, section);
        sections_.push_back(std::move(section));
    }
    const base::Size viewSize = view->bounds().size;
    contentSize_ = axes.vertical ? base::Size{viewSize.width, position} : base::Size{position, viewSize.height};
}

double CollectionViewFlowLayout::layOutSection(int section, double start, Section& out) const
{
    const Axes axes{direction_ == ScrollDirection::Vertical};
    const Metrics m = metricsFor(section);
    const base::Size viewSize = collectionView()->bounds().size;
    const double viewAcross = axes.across(viewSize);
    double along = start;
    const auto supplementary = [&](const base::Size& reference) -> std::optional<base::Rect> {
        const double length = axes.along(reference);
        if (length <= 0)
            return std::nullopt;
        const base::Rect frame = axes.rect(0, along, viewAcross, length);
        along += length;
        return frame;
    };
    out.header = supplementary(m.header);
    along += axes.alongStart(m.inset);
    std::vector<base::Size> sizes;
    const int count = collectionView()->numberOfItemsInSection(section);
    for (int i = 0; i < count; ++i)
        sizes.push_back(sizeForItem(IndexPath::forItem(i, section)));
    placeLines(sizes, m, along, along, out.items);
    along += axes.alongEnd(m.inset);
    out.footer = supplementary(m.footer);
    out.frame = axes.rect(0, start, viewAcross, along - start);
    return along;
}

void CollectionViewFlowLayout::placeLines(const std::vector<base::Size>& sizes, const Metrics& m, double start,
                                          double& along, std::vector<base::Rect>& frames) const
{
    const Axes axes{direction_ == ScrollDirection::Vertical};
    const double acrossStart = axes.acrossStart(m.inset);
    const double available = axes.across(collectionView()->bounds().size) - acrossStart - axes.acrossEnd(m.inset);

    // Items into lines: as many as fit, at least one.
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // first, end
    for (std::size_t i = 0; i < sizes.size();) {
        double used = axes.across(sizes[i]);
        std::size_t end = i + 1;
        while (end < sizes.size() && used + m.interitemSpacing + axes.across(sizes[end]) <= available + kFitTolerance)
            used += m.interitemSpacing + axes.across(sizes[end++]);
        lines.push_back({i, end});
        i = end;
    }

    along = start;
    double previousFirst = acrossStart, previousGap = m.interitemSpacing;
    std::size_t previousCount = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto [first, end] = lines[k];
        const std::size_t count = end - first;
        double total = 0, thickness = 0;
        for (std::size_t i = first; i < end; ++i) {
            total += axes.across(sizes[i]);
            thickness = std::max(thickness, axes.along(sizes[i]));
        }
        const bool last = k + 1 == lines.size();
        const bool followsRows = last && lines.size() > 1 && previousCount > 1;
        double position = acrossStart, gap = m.interitemSpacing;
        if (followsRows) {
            position = previousFirst;
            gap = previousGap;
        } else if (count == 1) {
            position = acrossStart + (available - total) / 2;
        } else if (!last) {
            gap = (available - total) / double(count - 1);
        }
        previousFirst = position;
        previousGap = count > 1 ? gap : m.interitemSpacing;
        previousCount = count;
        for (std::size_t i = first; i < end; ++i) {
            const double acrossLength = axes.across(sizes[i]), alongLength = axes.along(sizes[i]);
            frames.push_back(axes.rect(position, along + (thickness - alongLength) / 2, acrossLength, alongLength));
            position += acrossLength + gap;
        }
        along += thickness + (last ? 0 : m.lineSpacing);
    }
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const base::Rect& rect) const
{
    std::vector<CollectionViewLayoutAttributes> found;
    const auto add = [&](CollectionElementCategory category, const char* kind, const IndexPath& path,
                         const base::Rect& frame) {
        if (frame.intersects(rect))
            found.push_back({category, kind, path, frame});
    };
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (!section.frame.intersects(rect) && !section.frame.isEmpty())
            continue;
        const int index = int(s);
        if (section.header)
            add(CollectionElementCategory::SupplementaryView, kCollectionElementKindSectionHeader,
                IndexPath::forItem(0, index), *section.header);
        for (std::size_t i = 0; i < section.items.size(); ++i)
            add(CollectionElementCategory::Cell, "", IndexPath::forItem(int(i), index), section.items[i]);
        if (section.footer)
            add(CollectionElementCategory::SupplementaryView, kCollectionElementKindSectionFooter,
                IndexPath::forItem(0, index), *section.footer);
    }
    return found;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(sections_.size()))
        return std::nullopt;
    const auto& items = sections_[std::size_t(indexPath.section)].items;
    if (indexPath.item < 0 || indexPath.item >= int(items.size()))
        return std::nullopt;
    return CollectionViewLayoutAttributes{CollectionElementCategory::Cell, "", indexPath,
                                          items[std::size_t(indexPath.item)]};
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(sections_.size()))
        return std::nullopt;
    const Section& section = sections_[std::size_t(indexPath.section)];
    const auto& frame = kind == kCollectionElementKindSectionHeader ? section.header
                        : kind == kCollectionElementKindSectionFooter ? section.footer
                                                                       : std::optional<base::Rect>();
    if (!frame)
        return std::nullopt;
    return CollectionViewLayoutAttributes{CollectionElementCategory::SupplementaryView, kind, indexPath, *frame};
}

}  // namespace ui
