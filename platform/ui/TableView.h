#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Color.h"
#include "ui/IndexPath.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class Nib;
class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
};

// Every method is optional.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // None: the table's row height.
    virtual std::optional<double> heightForRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/)
    {
        return std::nullopt;
    }
    // A section without a height has no header.
    virtual std::optional<double> heightForHeaderInSection(TableView& /*tableView*/, int /*section*/) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& /*tableView*/, int /*section*/) { return nullptr; }
    virtual bool shouldHighlightRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { return true; }
    // The row to select instead, or none for no selection.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual void didDeselectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual void willDisplayCell(TableView& /*tableView*/, TableViewCell& /*cell*/, const IndexPath& /*indexPath*/) {}
};

enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// A plain table, as the phone's table views: rows stacked in sections, each
// section's header view sticking to the top while its section is in view, a
// separator line under each row, cells reused as they scroll away. A tap of
// one finger selects a row after highlighting it while touched.
class TableView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;

    static std::shared_ptr<TableView> create(const base::Rect& frame = {});

    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    base::Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const base::Color& color);
    // Only the left and right insets count.
    base::EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const base::EdgeInsets& insets);

    void registerClass(const std::string& reuseIdentifier, CellFactory factory);
    void registerNib(const std::shared_ptr<Nib>& nib, const std::string& reuseIdentifier);
    // A waiting cell (told prepareForReuse) or a new one from the registration; none otherwise.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);
    // The same, sized for the row.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                     const IndexPath& indexPath);

    // Counts, heights and cells are asked again; the selection is cleared.
    void reloadData();
    int numberOfSections();
    int numberOfRowsInSection(int section);

    base::Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    base::Rect rectForHeaderInSection(int section);
    // In content coordinates.
    std::optional<IndexPath> indexPathForRowAtPoint(const base::Point& point);
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    // Without telling the delegate, as on the phone.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    // Rows scroll wherever the drag starts.
    bool touchesShouldCancelInContentView(const View& /*view*/) const override { return true; }

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double bottom = 0;
    };

    explicit TableView(const base::Rect& frame);
    void computeGeometryIfNeeded();
    void layOutCells();
    void layOutHeaders();
    void configureSeparator(TableViewCell& cell) const;
    void unhighlight();
    void invalidateGeometry();

    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    base::Color separatorColor_ = base::Color::rgb255(200, 199, 204);
    base::EdgeInsets separatorInset_{0, 15, 0, 0};
    ReusePool pool_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, std::shared_ptr<View>> headers_;
    std::vector<Section> sections_;
    bool geometryStale_ = true;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    bool allowsSelection_ = true;
};

}  // namespace ui
