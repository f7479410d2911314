#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/CollectionReusableView.h"
#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewLayout.h"
#include "ui/IndexPath.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"

namespace ui {

class CollectionView;
class Nib;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView& /*collectionView*/) { return 1; }
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    // Dequeued from the collection view.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                       const IndexPath& indexPath) = 0;
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& /*collectionView*/,
                                                                                      const std::string& /*kind*/,
                                                                                      const IndexPath& /*indexPath*/)
    {
        return nullptr;
    }
};

// Every method is optional.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItemAtIndexPath(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/)
    {
        return true;
    }
    virtual bool shouldSelectItemAtIndexPath(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/)
    {
        return true;
    }
    virtual void didSelectItemAtIndexPath(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/) {}
    virtual void didDeselectItemAtIndexPath(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/) {}
};

class CollectionViewLayout;

// Sizes a flow layout asks its collection view's delegate for; none: the layout's own.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual std::optional<base::Size> sizeForItemAtIndexPath(CollectionView& /*collectionView*/,
                                                             CollectionViewLayout& /*layout*/, const IndexPath& /*indexPath*/)
    {
        return std::nullopt;
    }
    virtual std::optional<base::EdgeInsets> insetForSectionAtIndex(CollectionView& /*collectionView*/,
                                                                   CollectionViewLayout& /*layout*/, int /*section*/)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView& /*collectionView*/,
                                                                      CollectionViewLayout& /*layout*/, int /*section*/)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView& /*collectionView*/,
                                                                           CollectionViewLayout& /*layout*/, int /*section*/)
    {
        return std::nullopt;
    }
    virtual std::optional<base::Size> referenceSizeForHeaderInSection(CollectionView& /*collectionView*/,
                                                                      CollectionViewLayout& /*layout*/, int /*section*/)
    {
        return std::nullopt;
    }
    virtual std::optional<base::Size> referenceSizeForFooterInSection(CollectionView& /*collectionView*/,
                                                                      CollectionViewLayout& /*layout*/, int /*section*/)
    {
        return std::nullopt;
    }
};

// Where an item comes to lie when scrolled to; one horizontal and one vertical value may be combined.
enum CollectionViewScrollPosition : unsigned {
    CollectionViewScrollPositionNone = 0,
    CollectionViewScrollPositionTop = 1u << 0,
    CollectionViewScrollPositionCenteredVertically = 1u << 1,
    CollectionViewScrollPositionBottom = 1u << 2,
    CollectionViewScrollPositionLeft = 1u << 3,
    CollectionViewScrollPositionCenteredHorizontally = 1u << 4,
    CollectionViewScrollPositionRight = 1u << 5,
};

// A scrolling grid of reusable cells placed by a layout, as the phone's
// collection views. Only the elements in view exist as views: those scrolled
// away wait in their reuse queues and are handed out again by dequeue; a cell
// keeps the subviews it was given and is told prepareForReuse. A tap of one
// finger on a cell selects it (the delegate may refuse), after highlighting it
// while touched.
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using ViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    static std::shared_ptr<CollectionView> create(const base::Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }

    // A class (its factory) or a cell template under a reuse identifier.
    void registerClass(const std::string& reuseIdentifier, CellFactory factory);
    void registerNib(const std::shared_ptr<Nib>& nib, const std::string& reuseIdentifier);
    void registerClassForSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                           ViewFactory factory);
    void registerNibForSupplementaryView(const std::shared_ptr<Nib>& nib, const std::string& kind,
                                         const std::string& reuseIdentifier);
    // A waiting cell of the identifier (told prepareForReuse) or a new one, already
    // placed where the layout puts the index path. None, with a log line, for an
    // identifier never registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                            const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& reuseIdentifier,
                                                                             const IndexPath& indexPath);

    // Counts and cells are asked again; the selection is cleared.
    void reloadData();
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    int numberOfSections();
    int numberOfItemsInSection(int section);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    // Without telling the delegate, as on the phone.
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, unsigned scrollPosition);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const;

    // Works before the view is on screen: the layout is prepared for the request.
    void scrollToItemAtIndexPath(const IndexPath& indexPath, unsigned scrollPosition, bool animated);
    // In content coordinates.
    std::optional<IndexPath> indexPathForItemAtPoint(const base::Point& point);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    // The cell on screen for the index path; none when it is not shown.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const base::Rect& rect);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    friend class CollectionViewLayout;

    struct ElementKey {
        CollectionElementCategory category;
        std::string kind;
        IndexPath indexPath;
        auto operator<=>(const ElementKey&) const = default;
    };

    CollectionView(const base::Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    void layoutWasInvalidated();
    void prepareLayoutIfNeeded();
    std::shared_ptr<CollectionReusableView> dequeue(const std::string& queueKey);
    void enqueue(const std::shared_ptr<CollectionReusableView>& view);
    void recycleAllVisible();
    std::shared_ptr<CollectionReusableView> makeElement(const CollectionViewLayoutAttributes& attributes);
    void apply(CollectionReusableView& view, const CollectionViewLayoutAttributes& attributes);
    void select(const IndexPath& indexPath, bool animated);
    void unhighlight();

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    ReusePool pool_;
    std::map<ElementKey, std::shared_ptr<CollectionReusableView>> visible_;
    std::vector<int> itemCounts_;
    bool countsStale_ = true;
    bool layoutStale_ = true;
    base::Size preparedSize_;
    std::set<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::optional<IndexPath> highlighted_;
};

}  // namespace ui
