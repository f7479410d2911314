/*
 * Declares the hashtag strip and the one-method interface it reports taps through. The strip is
 * its collection view's data source and flow-layout delegate, so the four overrides are called by
 * that collection view, not by clients. Creation goes through initWithFrame alone, since the
 * constructor is private. The delegate is held weakly, so the strip keeps nothing alive.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/CollectionView.h"
#include "ui/View.h"

class HashTagSelectorView;

class HashTagSelectorViewDelegate {
public:
    virtual ~HashTagSelectorViewDelegate() = default;
    // Receives the tapped tag's text exactly as it is stored in the history.
    virtual void hashtagsDidChooseHashTag(HashTagSelectorView& selector, const std::string& hashTag) = 0;
};

// The strip of stored hashtags, newest first, scrolling sideways above the
// keyboard; a tapped tag goes to the delegate. The history is read once, when
// the strip is made.
class HashTagSelectorView : public ui::View,
                            public ui::CollectionViewDataSource,
                            public ui::CollectionViewDelegateFlowLayout {
public:
    // Returns the strip already filled from the history and laid out; there is no other way to
    // make one.
    static std::shared_ptr<HashTagSelectorView> initWithFrame(const base::Rect& frame);

    // Stored weakly, so a delegate that also owns the strip forms no reference cycle.
    void setDelegate(std::weak_ptr<HashTagSelectorViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::string>& hashtags() const { return hashtags_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    std::optional<base::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                     ui::CollectionViewLayout& layout,
                                                     const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

    // Widest an item may be before padding is added; sizeForItemAtIndexPath caps the measured
    // width here.
    static constexpr double kMaximumTagWidth = 300;
    // Added to every item's capped width, so the widest possible item is 305.
    static constexpr double kTagPadding = 5;

private:
    explicit HashTagSelectorView(const base::Rect& frame) : View(frame) {}
    void populateHashTagArray();
    void build();

    // Indexed by item in every data-source and delegate call; its size is the item count.
    std::vector<std::string> hashtags_;
    std::weak_ptr<HashTagSelectorViewDelegate> delegate_;
    // Made in build() and sized to the strip's bounds at that moment.
    std::shared_ptr<ui::CollectionView> collectionView_;
};
