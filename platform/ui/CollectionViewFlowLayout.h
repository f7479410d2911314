#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/CollectionViewLayout.h"

namespace ui {

enum class ScrollDirection { Vertical, Horizontal };

// Lines of items, as the phone's flow layout: items fill a line across the view
// (rows when scrolling vertically, columns when scrolling horizontally), lines
// follow each other along the scrolling direction. Each section has its insets,
// with an optional header before and footer after it. A full line spreads its
// items evenly from edge to edge; a line holding one item centres it; the last
// line of a section under lines of several items keeps their columns (their
// start and spacing); a section of one line of several items starts at its
// inset with the minimum spacing. Items of a line are centred on it.
// The delegate may give sizes, insets and spacings per item or section
// (CollectionViewDelegateFlowLayout); otherwise the properties apply.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    static std::shared_ptr<CollectionViewFlowLayout> create();

    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection direction);
    base::Size itemSize() const { return itemSize_; }
    void setItemSize(const base::Size& size);
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    base::EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const base::EdgeInsets& insets);
    // Only the height counts for a vertical layout, the width for a horizontal one.
    base::Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(const base::Size& size);
    base::Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(const base::Size& size);

    void prepareLayout() override;
    base::Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const base::Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const IndexPath& indexPath) const override;

protected:
    CollectionViewFlowLayout() = default;

private:
    struct Section {
        base::Rect frame;  // header to footer
        std::optional<base::Rect> header;
        std::optional<base::Rect> footer;
        std::vector<base::Rect> items;
    };
    // Sizes and spacings of a section, from the delegate where it gives them.
    struct Metrics {
        base::EdgeInsets inset;
        double lineSpacing = 0;
        double interitemSpacing = 0;
        base::Size header;
        base::Size footer;
    };
    Metrics metricsFor(int section) const;
    base::Size sizeForItem(const IndexPath& indexPath) const;
    // Lays out the section from `start` along the scrolling direction; answers where it ends.
    double layOutSection(int section, double start, Section& out) const;
    void placeLines(const std::vector<base::Size>& sizes, const Metrics& metrics, double start, double& along,
                    std::vector<base::Rect>& frames) const;

    ScrollDirection direction_ = ScrollDirection::Vertical;
    base::Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    base::EdgeInsets sectionInset_;
    base::Size headerSize_;
    base::Size footerSize_;

    std::vector<Section> sections_;
    base::Size contentSize_;
};

}  // namespace ui
