#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/TableView.h"

using base::Point;
using base::Rect;
using ui::IndexPath;
namespace t = ui::testing;

namespace {

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<int> counts{3, 20};
    double headerHeight = 0;
    int cellsMade = 0;
    std::vector<IndexPath> selected;
    std::optional<IndexPath> redirect;

    int numberOfSectionsInTableView(ui::TableView&) override { return int(counts.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override { return counts[std::size_t(section)]; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const IndexPath& path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "Row");
            ++cellsMade;
        }
        cell->textLabel()->setText("row " + std::to_string(path.row()));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const IndexPath& path) override
    {
        return path.section == 0 ? 50.0 : 100.0;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override
    {
        return headerHeight > 0 ? std::optional<double>(headerHeight) : std::nullopt;
    }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override
    {
        auto header = ui::View::create();
        header->setTag(100 + section);
        return header;
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(ui::TableView&, const IndexPath& path) override
    {
        return redirect ? redirect : std::optional<IndexPath>(path);
    }
    void didSelectRowAtIndexPath(ui::TableView&, const IndexPath& path) override { selected.push_back(path); }
};

class TableViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        table = ui::TableView::create(Rect(0, 100, 320, 400));
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        table->layoutIfNeeded();
    }

    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

TEST_F(TableViewTest, RowsStackBySectionWithSeparators)
{
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(2, 0)), Rect(0, 100, 320, 50));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(1, 1)), Rect(0, 250, 320, 100));
    EXPECT_EQ(table->contentSize().height, 150 + 20 * 100);
    // 0-399 shows rows 0.0 to 1.2.
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 6u);
    const auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(1, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame(), Rect(0, 50, 320, 50));
    // A hairline at the bottom, inset 15 points by default.
    EXPECT_EQ(cell->separatorView()->frame(), Rect(15, 50 - 0.5, 305, 0.5));
    EXPECT_FALSE(cell->separatorView()->isHidden());

    table->setSeparatorColor(base::Color::white());
    table->setSeparatorInset({0, 0, 0, 0});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->separatorView()->frame(), Rect(0, 50 - 0.5, 320, 0.5));
    EXPECT_EQ(cell->separatorView()->backgroundColor(), base::Color::white());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    EXPECT_TRUE(cell->separatorView()->isHidden());
}

TEST_F(TableViewTest, CellsAreReusedByIdentifierAsRowsScrollAway)
{
    const int made = rows->cellsMade;
    for (int y = 0; y <= 1500; y += 50) {
        table->setContentOffset({0, double(y)});
        table->layoutIfNeeded();
    }
    EXPECT_LE(rows->cellsMade, made + 1);
    const auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(14, 1));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "row 14");
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 1560}), IndexPath::forRow(14, 1));

    rows->counts = {1};
    table->reloadData();
    table->setContentOffset({0, 0});
    table->layoutIfNeeded();
    EXPECT_EQ(table->visibleCells().size(), 1u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
}

TEST_F(TableViewTest, TapSelectsThenDeselectsAnimated)
{
    t::tap(*window, {100, 100 + 75});
    EXPECT_EQ(rows->selected, std::vector<IndexPath>{IndexPath::forRow(1, 0)});
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(1, 0));
    const auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(1, 0));
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(cell->selectedBackgroundView()->alpha(), 1);
    table->deselectRowAtIndexPath(IndexPath::forRow(1, 0), true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    t::advance(0.1);
    EXPECT_GT(cell->selectedBackgroundView()->layer()->presentationState().opacity, 0);
    t::advance(0.5);
    EXPECT_EQ(cell->selectedBackgroundView()->layer()->presentationState().opacity, 0);

    // No selection style: selected, but nothing shows.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    t::tap(*window, {100, 100 + 75});
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(cell->selectedBackgroundView()->alpha(), 0);

    rows->redirect = IndexPath::forRow(0, 0);
    t::tap(*window, {100, 100 + 125});
    EXPECT_EQ(rows->selected.back(), IndexPath::forRow(0, 0));
}

TEST_F(TableViewTest, SectionHeadersStickToTheTopWhileTheirSectionShows)
{
    rows->headerHeight = 30;
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 1)), Rect(0, 30 + 150 + 30, 320, 100));
    table->setContentOffset({0, 600});
    table->layoutIfNeeded();
    const auto header = table->viewWithTag(101);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), Rect(0, 600, 320, 30));
    EXPECT_FALSE(table->viewWithTag(100));
}

TEST_F(TableViewTest, ScrollDisabledTableStaysPut)
{
    table->setScrollEnabled(false);
    t::drag(*window, {100, 400}, {100, 200}, 0.3);
    t::advance(1);
    EXPECT_EQ(table->contentOffset().y, 0);
    table->setScrollEnabled(true);
    t::drag(*window, {100, 400}, {100, 200}, 0.3);
    EXPECT_GT(table->contentOffset().y, 100);
}

}  // namespace
