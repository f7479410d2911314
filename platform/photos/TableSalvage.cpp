#include "photos/TableSalvage.h"

#include <algorithm>
#include <limits>

#include "base/Format.h"

namespace photos {
namespace {

using Column = SalvagedRow::Column;

// type, name, tbl_name, rootpage, sql: an index made for a constraint has no sql.
const std::vector<Column> kSchemaColumns = {Column::Text, Column::Text, Column::Text, Column::Integer, Column::Any};

// The index makes rowids from 1 up.
constexpr std::int64_t kFirstRowid = 1;
constexpr std::int64_t kLastRowid = std::numeric_limits<std::int64_t>::max();

// "12", "40 to 41"
std::string pageRun(std::uint32_t first, std::uint32_t last)
{
    return first == last ? base::format("%u", first) : base::format("%u to %u", first, last);
}

std::string pageList(const std::vector<std::uint32_t>& pages)
{
    constexpr std::size_t kMostRuns = 10;
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < pages.size();) {
        std::size_t last = i;
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
            ++last;
        runs.push_back(pageRun(pages[i], pages[last]));
        i = last + 1;
    }
    std::string text;
    for (std::size_t i = 0; i < runs.size() && i < kMostRuns; ++i)
        text += (i ? ", " : "") + runs[i];
    return runs.size() > kMostRuns ? text + " and more" : text;
}

}  // namespace

TableSalvage::TableSalvage(const std::filesystem::path& file, std::vector<Table> tables)
{
    for (Table& table : tables)
        found_.push_back({std::move(table), {}, {}});
    auto pages = DatabasePages::open(file);
    if (!pages) {
        lost_.push_back(pages.error().message);
        return;
    }
    pages_.emplace(std::move(*pages));
    findPageSize();
    readWithReservedBytes();
    describeLost();
}

std::vector<SalvagedRow> TableSalvage::rows(const std::string& table) const
{
    std::vector<SalvagedRow> rows;
    for (const Found& found : found_)
        if (found.table.name == table)
            for (const auto& [rowid, row] : found.rows)
                rows.push_back(row);
    return rows;
}

// The header's page size is a claim: the pages are read at the size at which most of the short records
// read as rows, the header's where none does better. At any other, the cells of a page lie outside it
// or every other page is read as the end of the one before.
void TableSalvage::findPageSize()
{
    std::uint32_t best = pages_->headerPageSize().value_or(4096);
    pages_->setPageSize(best, 0);
    std::size_t mostRows = rowsOfShortRecords();
    for (std::uint32_t pageSize = 512; pageSize <= 65536; pageSize *= 2) {
        if (pageSize == best)
            continue;
        pages_->setPageSize(pageSize, 0);
        if (const std::size_t rows = rowsOfShortRecords(); rows > mostRows) {
            mostRows = rows;
            best = pageSize;
        }
    }
    pages_->setPageSize(best, 0);
}

// Only records that stay on their page at any page size count: a longer one read at too large a size
// takes the bytes of the pages after it for its own, which may make a row.
std::size_t TableSalvage::rowsOfShortRecords() const
{
    constexpr std::uint64_t kLongestOnAnyPage = 512 - 35;
    std::size_t rows = 0;
    for (std::uint32_t number = 1; number <= pages_->count(); ++number) {
        const auto page = pages_->btreePage(number);
        if (!page || page->kind() != BTreePage::Kind::TableLeaf)
            continue;
        for (const BTreePage::Cell& cell : page->cells()) {
            const auto fits = [&](const Found& found) {
                return SalvagedRow::decode(cell.rowid, page->local(cell), found.table.columns).has_value();
            };
            rows += cell.recordSize <= kLongestOnAnyPage && std::any_of(found_.begin(), found_.end(), fits);
        }
    }
    return rows;
}

// The bytes each page reserves show only in the records that go on past their page, which a wrong
// count cuts in the wrong place: the header's count is kept only when it reads more rows than none.
void TableSalvage::readWithReservedBytes()
{
    const std::uint32_t pageSize = pages_->pageSize();
    if (const std::uint32_t claimed = pages_->headerReservedBytes(); claimed && pages_->setPageSize(pageSize, claimed)) {
        readAll();
        const std::size_t withClaimed = rowsRead();
        pages_->setPageSize(pageSize, 0);
        readAll();
        if (rowsRead() >= withClaimed)
            return;
        pages_->setPageSize(pageSize, claimed);
    }
    readAll();
}

void TableSalvage::readAll()
{
    for (Found& found : found_) {
        found.rows.clear();
        found.unread.clear();
    }
    known_.clear();
    leaves_.clear();
    overflowTaken_.clear();
    unreadable_.clear();
    const auto roots = tableRoots();
    for (Found& found : found_)
        if (const auto root = roots.find(found.table.name); root != roots.end())
            readTree(found, root->second);
    readPagesOutsideTrees();
}

std::size_t TableSalvage::rowsRead() const
{
    std::size_t rows = 0;
    for (const Found& found : found_)
        rows += found.rows.size();
    return rows;
}

// From the schema's own b-tree, which starts on the first page. A leaf is the
// schema's when it names a table or an index; any other is left for the tables to claim.
std::map<std::string, std::uint32_t> TableSalvage::tableRoots()
{
    std::map<std::string, std::uint32_t> roots;
    std::set<std::uint32_t> visited;
    std::vector<std::uint32_t> pending{1};
    while (!pending.empty()) {
        const std::uint32_t number = pending.back();
        pending.pop_back();
        const auto page = visited.insert(number).second ? pages_->btreePage(number) : std::nullopt;
        if (page && page->kind() == BTreePage::Kind::TableInterior) {
            known_.insert(number);
            for (const BTreePage::Child& child : page->children())
                pending.push_back(child.page);
        }
        if (!page || page->kind() != BTreePage::Kind::TableLeaf)
            continue;
        const LeafRecords& leaf = recordsOf(number, *page);
        for (const auto& [rowid, record] : leaf.records) {
            const auto row = SalvagedRow::decode(rowid, record, kSchemaColumns);
            if (!row || row->integer(3) <= 0 || row->integer(3) > pages_->count())
                continue;
            known_.insert(number);
            known_.insert(leaf.overflowPages.begin(), leaf.overflowPages.end());
            if (row->text(0) == "table")
                roots[row->text(1)] = std::uint32_t(row->integer(3));
        }
    }
    return roots;
}

// An interior page's keys split its rowids among its children; a page that cannot be
// read loses the rowids it stands for, but those read back from its pages found elsewhere.
// A leaf the tree cannot take is left to be read as a page outside it.
void TableSalvage::readTree(Found& found, std::uint32_t root)
{
    std::set<std::uint32_t> visited;
    std::vector<std::pair<std::uint32_t, Range>> pending{{root, Range{kFirstRowid, std::nullopt}}};
    while (!pending.empty()) {
        const auto [number, range] = pending.back();
        pending.pop_back();
        // A page met twice: the tree loops.
        const bool unread = visited.insert(number).second && !known_.contains(number);
        const auto page = unread ? pages_->btreePage(number) : std::nullopt;
        if (page && page->kind() == BTreePage::Kind::TableInterior) {
            std::vector<std::pair<std::uint32_t, Range>> children;
            std::int64_t from = range.from;
            for (const BTreePage::Child& child : page->children()) {
                const bool last = &child == &page->children().back();
                const auto to = child.lastRowid ? child.lastRowid : range.to;
                // No rowid can follow the last one.
                if (to && (*to < from - 1 || (range.to && *to > *range.to) || (*to == kLastRowid && !last)))
                    break;
                children.push_back({child.page, Range{from, to}});
                from = to && !last ? *to + 1 : from;
            }
            if (children.size() == page->children().size()) {
                pending.insert(pending.end(), children.rbegin(), children.rend());
                continue;
            }
        }
        if (page && page->kind() == BTreePage::Kind::TableLeaf && takeLeaf(found, number, *page, range, true))
            continue;
        found.unread.push_back(range);
    }
}

// A leaf is taken whole, when every record on it is the table's and its rowids lie where the tree puts them.
// Rows from a tree's own leaves take the place of those found elsewhere.
bool TableSalvage::takeLeaf(Found& found, std::uint32_t number, const BTreePage& page, const Range& range,
                            bool fromTree)
{
    const LeafRecords& leaf = recordsOf(number, page);
    const auto rows = rowsOf(leaf, found.table);
    if (!rows)
        return false;
    const auto inRange = [&](std::int64_t rowid) { return rowid >= range.from && (!range.to || rowid <= *range.to); };
    if (!std::all_of(rows->begin(), rows->end(), [&](const SalvagedRow& row) { return inRange(row.rowid()); }))
        return false;
    for (const SalvagedRow& row : *rows) {
        if (fromTree)
            found.rows.insert_or_assign(row.rowid(), row);
        else
            found.rows.emplace(row.rowid(), row);
    }
    for (const std::int64_t rowid : leaf.unread)
        found.unread.push_back({rowid, rowid});
    known_.insert(number);
    known_.insert(leaf.overflowPages.begin(), leaf.overflowPages.end());
    leaves_.erase(number);
    return true;
}

// Leaves no readable tree takes go to the one table whose columns their records fit.
// Pages nothing explains are unreadable, once every record's overflow pages are known;
// pages of zeros are free ones, and so are those of a free list that holds together.
// The leaves a table's interior page names go first: the stale cells of a freed leaf
// may claim the pages that live rows took since, or their rowids.
void TableSalvage::readPagesOutsideTrees()
{
    const auto freePages = pages_->freePages();
    const auto named = leavesNamedByInteriorPages();
    std::vector<std::uint32_t> unexplained;
    for (const bool namedLeaves : {true, false})
        for (std::uint32_t number = 1; number <= pages_->count(); ++number)
            if (named.contains(number) == namedLeaves && !known_.contains(number) && !freePages.contains(number) &&
                !readPageOutsideTrees(number))
                unexplained.push_back(number);
    for (const std::uint32_t number : unexplained)
        if (!known_.contains(number))
            unreadable_.push_back(number);
}

// False when nothing explains the page.
bool TableSalvage::readPageOutsideTrees(std::uint32_t number)
{
    const Range anywhere{std::numeric_limits<std::int64_t>::min(), std::nullopt};
    const auto page = pages_->btreePage(number);
    if (!page) {
        const auto bytes = pages_->read(number);
        return bytes && std::all_of(bytes->begin(), bytes->end(), [](std::uint8_t byte) { return byte == 0; });
    }
    if (page->kind() != BTreePage::Kind::TableLeaf)
        return true;
    const LeafRecords& leaf = recordsOf(number, *page);
    if (leaf.records.empty() && leaf.unread.empty())
        return true;
    std::vector<Found*> fitting;
    for (Found& found : found_)
        if (rowsOf(leaf, found.table))
            fitting.push_back(&found);
    return fitting.size() == 1 && takeLeaf(*fitting.front(), number, *page, anywhere, false);
}

std::set<std::uint32_t> TableSalvage::leavesNamedByInteriorPages() const
{
    std::set<std::uint32_t> named;
    for (std::uint32_t number = 1; number <= pages_->count(); ++number)
        if (const auto page = pages_->btreePage(number); page && page->kind() == BTreePage::Kind::TableInterior)
            for (const BTreePage::Child& child : page->children())
                named.insert(child.page);
    return named;
}

const TableSalvage::LeafRecords& TableSalvage::recordsOf(std::uint32_t number, const BTreePage& page)
{
    const auto [at, added] = leaves_.try_emplace(number);
    LeafRecords& leaf = at->second;
    if (!added)
        return leaf;
    for (const BTreePage::Cell& cell : page.cells()) {
        if (auto record = pages_->record(page, cell, overflowTaken_, leaf.overflowPages))
            leaf.records.emplace_back(cell.rowid, std::move(*record));
        else
            leaf.unread.push_back(cell.rowid);
    }
    return leaf;
}

std::optional<std::vector<SalvagedRow>> TableSalvage::rowsOf(const LeafRecords& leaf, const Table& table) const
{
    std::vector<SalvagedRow> rows;
    for (const auto& [rowid, record] : leaf.records) {
        auto row = SalvagedRow::decode(rowid, record, table.columns);
        if (!row)
            return std::nullopt;
        rows.push_back(std::move(*row));
    }
    return rows;
}

void TableSalvage::describeLost()
{
    for (const Found& found : found_) {
        for (const Range& range : unreadRanges(found)) {
            const auto from = static_cast<long long>(range.from);
            if (!range.to)
                lost_.push_back(base::format("%@ from row %lld", found.table.name, from));
            else if (*range.to == range.from)
                lost_.push_back(base::format("%@ row %lld", found.table.name, from));
            else
                lost_.push_back(base::format("%@ rows %lld to %lld", found.table.name, from,
                                             static_cast<long long>(*range.to)));
        }
    }
    if (!unreadable_.empty())
        lost_.push_back("nothing read from pages " + pageList(unreadable_));
}

// The rowids unread but for those read back after all, in order and joined where
// they meet. Past the last row read back from an open-ended range, nothing says
// more rows were there.
std::vector<TableSalvage::Range> TableSalvage::unreadRanges(const Found& found) const
{
    std::vector<Range> ranges;
    for (const Range& range : found.unread) {
        std::optional<std::int64_t> from = range.from;
        for (auto row = found.rows.lower_bound(range.from);
             from && row != found.rows.end() && (!range.to || row->first <= *range.to); ++row) {
            if (row->first > *from)
                ranges.push_back({*from, row->first - 1});
            from = row->first < std::numeric_limits<std::int64_t>::max() ? std::optional(row->first + 1) : std::nullopt;
        }
        if (from && (range.to ? *from <= *range.to : *from == range.from))
            ranges.push_back({*from, range.to});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.from < b.from; });
    std::vector<Range> joined;
    for (const Range& range : ranges) {
        Range* last = joined.empty() ? nullptr : &joined.back();
        if (last && (!last->to || range.from <= *last->to || range.from - 1 == *last->to))
            last->to = last->to && range.to ? std::optional(std::max(*last->to, *range.to)) : std::nullopt;
        else
            joined.push_back(range);
    }
    return joined;
}

}  // namespace photos
