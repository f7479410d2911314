#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Label.h"
#include "ui/Nib.h"
#include "ui/PointerMapper.h"
#include "ui/TouchDelayGestureRecognizer.h"

using base::Point;
using base::Rect;
using base::Size;
using ui::IndexPath;
namespace t = ui::testing;

namespace {

constexpr int kLabelTag = 10;

// Items of fixed counts per section; each cell gets a tagged label once and
// finds it again on reuse.
class Source : public ui::CollectionViewDataSource, public ui::CollectionViewDelegateFlowLayout {
public:
    std::vector<int> counts{30};
    std::vector<Size> sizes;  // per item of section 0, when given
    int labelsMade = 0;
    std::vector<IndexPath> selected;
    bool refuseSelection = false;

    int numberOfSectionsInCollectionView(ui::CollectionView&) override { return int(counts.size()); }
    int numberOfItemsInSection(ui::CollectionView&, int section) override { return counts[std::size_t(section)]; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   const IndexPath& path) override
    {
        auto cell = view.dequeueReusableCell("cell", path);
        auto label = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kLabelTag));
        if (!label) {
            label = ui::Label::create(cell->bounds());
            label->setTag(kLabelTag);
            cell->addSubview(label);
            ++labelsMade;
        }
        label->setText(std::to_string(path.section) + "." + std::to_string(path.item));
        return cell;
    }
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView& view,
                                                                                  const std::string& kind,
                                                                                  const IndexPath& path) override
    {
        return view.dequeueReusableSupplementaryView(kind, "extra", path);
    }
    std::optional<Size> sizeForItemAtIndexPath(ui::CollectionView&, ui::CollectionViewLayout&,
                                               const IndexPath& path) override
    {
        if (path.section == 0 && path.item < int(sizes.size()))
            return sizes[std::size_t(path.item)];
        return std::nullopt;
    }
    bool shouldSelectItemAtIndexPath(ui::CollectionView&, const IndexPath&) override { return !refuseSelection; }
    void didSelectItemAtIndexPath(ui::CollectionView&, const IndexPath& path) override { selected.push_back(path); }
};

class CollectionViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        layout = ui::CollectionViewFlowLayout::create();
        view = ui::CollectionView::create(Rect(0, 100, 320, 400), layout);
        view->registerClass("cell", [] { return ui::CollectionViewCell::create(); });
        view->registerClassForSupplementaryView(ui::kCollectionElementKindSectionHeader, "extra",
                                                [] { return ui::CollectionReusableView::create(); });
        view->registerClassForSupplementaryView(ui::kCollectionElementKindSectionFooter, "extra",
                                                [] { return ui::CollectionReusableView::create(); });
        view->setDataSource(source);
        view->setDelegate(source);
    }

    void show()
    {
        window->addSubview(view);
        view->layoutIfNeeded();
    }

    Rect frameOf(int item, int section = 0)
    {
        return view->layoutAttributesForItemAtIndexPath(IndexPath::forItem(item, section))->frame;
    }

    std::shared_ptr<ui::CollectionViewFlowLayout> layout;
    std::shared_ptr<ui::CollectionView> view;
    std::shared_ptr<Source> source = std::make_shared<Source>();
};

TEST_F(CollectionViewTest, VerticalFlowFramesForWidthsAndSpacings)
{
    // The photo grid: three a row, ten points left for the gaps.
    const double side = (320 - 10) / 3.0;
    layout->setItemSize({side, side});
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    source->counts = {7};
    struct Case {
        int item;
        Rect frame;
    };
    const Case cases[] = {
        {0, {0, 0, side, side}},
        {1, {side + 5, 0, side, side}},
        {2, {2 * side + 10, 0, side, side}},
        {3, {0, side + 5, side, side}},
        // The last row keeps the columns of the rows above.
        {6, {0, 2 * (side + 5), side, side}},
    };
    for (const Case& c : cases) {
        const Rect f = frameOf(c.item);
        EXPECT_NEAR(f.minX(), c.frame.minX(), 1e-9) << c.item;
        EXPECT_NEAR(f.minY(), c.frame.minY(), 1e-9) << c.item;
        EXPECT_NEAR(f.width(), c.frame.width(), 1e-9) << c.item;
    }
    EXPECT_NEAR(view->contentSize().height, 3 * side + 10, 1e-9);
}

TEST_F(CollectionViewTest, FlowSpreadsFullRowsCentresLoneItemsAndPlacesHeadersFootersInsets)
{
    layout->setItemSize({100, 50});
    layout->setMinimumInteritemSpacing(10);
    layout->setMinimumLineSpacing(20);
    layout->setSectionInset({5, 10, 15, 10});
    layout->setHeaderReferenceSize({0, 30});
    layout->setFooterReferenceSize({0, 40});
    source->counts = {4, 1};
    // Two fit in 300 points (three need 320): spread over the width.
    EXPECT_EQ(frameOf(0), Rect(10, 35, 100, 50));
    EXPECT_EQ(frameOf(1), Rect(210, 35, 100, 50));
    EXPECT_EQ(frameOf(2), Rect(10, 105, 100, 50));
    EXPECT_EQ(frameOf(3), Rect(210, 105, 100, 50));
    // Section 1 starts after section 0's bottom inset and footer; its one item is centred.
    const double section1 = 30 + 5 + 50 + 20 + 50 + 15 + 40;
    EXPECT_EQ(frameOf(0, 1), Rect(110, section1 + 30 + 5, 100, 50));
    auto header = view->layoutAttributesForElementsInRect(Rect(0, section1, 320, 1));
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header[0].kind, ui::kCollectionElementKindSectionHeader);
    EXPECT_EQ(header[0].frame, Rect(0, section1, 320, 30));
    EXPECT_EQ(view->contentSize().height, 2 * section1 - 50 - 20);
}

TEST_F(CollectionViewTest, HorizontalFlowWithDelegateSizesAndFooter)
{
    view->setFrame(Rect(0, 100, 320, 40));
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    layout->setMinimumLineSpacing(5);
    layout->setFooterReferenceSize({100, 33});
    source->counts = {3};
    source->sizes = {{60, 20}, {80, 40}, {30, 18}};
    // Columns follow each other 5 points apart; each item is centred in the row's height.
    EXPECT_EQ(frameOf(0), Rect(0, 10, 60, 20));
    EXPECT_EQ(frameOf(1), Rect(65, 0, 80, 40));
    EXPECT_EQ(frameOf(2), Rect(150, 11, 30, 18));
    const auto footer = view->layoutAttributesForElementsInRect(Rect(180, 0, 100, 40));
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0].frame, Rect(180, 0, 100, 40));
    EXPECT_EQ(view->contentSize(), Size(280, 40));
}

TEST_F(CollectionViewTest, ReusedCellsKeepTheirTaggedSubviews)
{
    layout->setItemSize({320, 100});
    layout->setMinimumLineSpacing(0);
    source->counts = {30};
    show();
    EXPECT_EQ(view->visibleCells().size(), 4u);
    const int made = source->labelsMade;
    for (int i = 1; i <= 20; ++i) {
        view->setContentOffset({0, 100.0 * i});
        view->layoutIfNeeded();
    }
    // Scrolling 20 rows on reuses the cells that left the screen.
    EXPECT_LE(source->labelsMade, made + 1);
    const auto cell = view->cellForItemAtIndexPath(IndexPath::forItem(22, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(std::static_pointer_cast<ui::Label>(cell->viewWithTag(kLabelTag))->text(), "0.22");
    EXPECT_EQ(cell->subviews().size(), 2u);  // the content view and the one label
    EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
    EXPECT_EQ(view->indexPathsForVisibleItems().front(), IndexPath::forItem(20, 0));
}

TEST_F(CollectionViewTest, ScrollToItemPositionsEvenBeforeShown)
{
    view->setFrame(Rect(0, 100, 320, 40));
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    layout->setItemSize({82, 40});
    layout->setMinimumLineSpacing(0);
    source->counts = {20};
    struct Case {
        unsigned position;
        int item;
        double offset;
    };
    const Case cases[] = {
        {ui::CollectionViewScrollPositionLeft, 5, 410},
        {ui::CollectionViewScrollPositionCenteredHorizontally, 5, 410 + 41 - 160},
        {ui::CollectionViewScrollPositionRight, 5, 492 - 320},
        // Kept within the content.
        {ui::CollectionViewScrollPositionCenteredHorizontally, 0, 0},
        {ui::CollectionViewScrollPositionLeft, 19, 20 * 82 - 320},
    };
    for (const Case& c : cases) {
        view->scrollToItemAtIndexPath(IndexPath::forItem(c.item, 0), c.position, false);
        EXPECT_NEAR(view->contentOffset().x, c.offset, 1e-9) << c.item;
    }
    show();
    EXPECT_EQ(view->indexPathsForVisibleItems().front(), IndexPath::forItem(16, 0));
}

TEST_F(CollectionViewTest, TapSelectsAfterHighlightingAndDeselectsAnimated)
{
    layout->setItemSize({100, 100});
    source->counts = {10};
    show();
    auto selectedBackground = ui::View::create();
    const auto cell = view->cellForItemAtIndexPath(IndexPath::forItem(1, 0));
    cell->setSelectedBackgroundView(selectedBackground);
    t::touchDown(*window, 0, {160, 150});
    // The cell lights up once the finger has rested a moment without scrolling.
    EXPECT_FALSE(cell->isHighlighted());
    t::advance(ui::TouchDelayGestureRecognizer::kDelay + t::kFrame);
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_EQ(selectedBackground->alpha(), 1);
    t::touchUp(*window, 0, {160, 150});
    EXPECT_EQ(source->selected, std::vector<IndexPath>{IndexPath::forItem(1, 0)});
    EXPECT_TRUE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(view->indexPathForItemAtPoint({160, 50}), IndexPath::forItem(1, 0));
    EXPECT_FALSE(view->indexPathForItemAtPoint({105, 50}));

    view->deselectItemAtIndexPath(IndexPath::forItem(1, 0), true);
    EXPECT_FALSE(cell->isSelected());
    t::advance(0.1);
    EXPECT_GT(selectedBackground->layer()->presentationState().opacity, 0.1);
    t::advance(0.5);
    EXPECT_EQ(selectedBackground->layer()->presentationState().opacity, 0);

    source->refuseSelection = true;
    t::tap(*window, {50, 150});
    EXPECT_EQ(source->selected.size(), 1u);
    EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
}

// Ctrl+wheel is a pinch about the pointer, never a tap: whether its two fingers
// land in the cell under the pointer or in its neighbours, nothing is selected,
// and a click afterwards selects as ever.
TEST_F(CollectionViewTest, WheelPinchOverACellSelectsNothing)
{
    struct Case {
        Size item;
        double steps;
    };
    const Case cases[] = {{{300, 300}, 1}, {{300, 300}, -1}, {{60, 60}, 1}, {{60, 60}, -3}};
    source->counts = {40};
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.width + c.steps);
        layout->setItemSize(c.item);
        view->layoutIfNeeded();
        const Point pointer = view->convertPoint(frameOf(1).center(), nullptr);
        host->pointer().wheel(pointer, c.steps);
        t::advance(ui::PointerMapper::kWheelPinchEndDelay + 0.5);
        EXPECT_TRUE(source->selected.empty());
        EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
        for (const auto& cell : view->visibleCells())
            EXPECT_FALSE(cell->isHighlighted());
    }
    const Point pointer = view->convertPoint(frameOf(1).center(), nullptr);
    host->pointer().press(pointer, false);
    t::advance(ui::TouchDelayGestureRecognizer::kDelay + t::kFrame);
    host->pointer().release(pointer);
    EXPECT_EQ(source->selected, std::vector<IndexPath>{IndexPath::forItem(1, 0)});
}

TEST_F(CollectionViewTest, CellTemplatesRegisteredByName)
{
    int awoken = 0;
    ui::Nib::registerNib("TestCell", [&] {
        auto cell = ui::CollectionViewCell::create(Rect(0, 0, 10, 10));
        cell->setTag(77);
        ++awoken;
        return cell;
    });
    view->registerNib(ui::Nib::nibWithName("TestCell"), "cell");
    layout->setItemSize({100, 100});
    source->counts = {1};
    show();
    ASSERT_EQ(view->visibleCells().size(), 1u);
    EXPECT_EQ(view->visibleCells()[0]->tag(), 77);
    EXPECT_EQ(view->visibleCells()[0]->frame(), Rect(110, 0, 100, 100));
    EXPECT_EQ(awoken, 1);
    EXPECT_FALSE(ui::Nib::nibWithName("Missing"));
}

}  // namespace
