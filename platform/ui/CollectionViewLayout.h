#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "ui/CollectionViewLayoutAttributes.h"

namespace ui {

class CollectionView;

// Places the elements of a collection view, as the phone's collection layouts.
// The collection view prepares it (prepareLayout) before asking anything, again
// after invalidateLayout, a reload or a change of its size.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    // The collection view using the layout (it owns the layout).
    CollectionView* collectionView() const { return collectionView_; }

    virtual void prepareLayout() {}
    virtual base::Size collectionViewContentSize() const = 0;
    // In the layout's order.
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const base::Rect& rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& /*kind*/, const IndexPath& /*indexPath*/) const
    {
        return std::nullopt;
    }

    // The layout is out of date: it is prepared again before the next use.
    void invalidateLayout();

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
};

}  // namespace ui
