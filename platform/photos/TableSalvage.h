#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "photos/DatabasePages.h"
#include "photos/SalvagedRow.h"

namespace photos {

// Reads back the rows of a damaged index from its pages themselves, without
// SQLite: every table leaf page that holds together gives its rows, though
// the pages above it, or the file's header, are gone. A leaf page belongs to
// the table whose b-tree it hangs under, where the schema and that tree can be
// read, and otherwise to the one table whose columns every record on it fits.
// Nothing the file claims is trusted: the header's fields are checked against
// the pages, and each page is read a bounded number of times whatever the
// cells and trees point at.
class TableSalvage {
public:
    struct Table {
        std::string name;
        std::vector<SalvagedRow::Column> columns;
    };

    // Reads the whole file.
    TableSalvage(const std::filesystem::path& file, std::vector<Table> tables);

    // In rowid order.
    std::vector<SalvagedRow> rows(const std::string& table) const;
    // "assets rows 12 to 14", "assets from row 31", "nothing read from pages 7, 9 to 11"
    const std::vector<std::string>& lost() const { return lost_; }
    // Every byte read from the file.
    std::uint64_t bytesRead() const { return pages_ ? pages_->bytesRead() : 0; }

private:
    // Rowids from `from` to `to`, both included; no `to`: all after `from`.
    struct Range {
        std::int64_t from;
        std::optional<std::int64_t> to;
    };
    struct Found {
        Table table;
        std::map<std::int64_t, SalvagedRow> rows;
        std::vector<Range> unread;
    };
    // The records of a leaf page's cells; those whose overflow pages fail are unread.
    struct LeafRecords {
        std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> records;
        std::vector<std::int64_t> unread;
        std::set<std::uint32_t> overflowPages;
    };

    void findPageSize();
    std::size_t rowsOfShortRecords() const;
    void readWithReservedBytes();
    void readAll();
    std::size_t rowsRead() const;
    std::map<std::string, std::uint32_t> tableRoots();
    void readTree(Found& found, std::uint32_t root);
    bool takeLeaf(Found& found, std::uint32_t number, const BTreePage& page, const Range& range, bool fromTree);
    void readPagesOutsideTrees();
    bool readPageOutsideTrees(std::uint32_t number);
    std::set<std::uint32_t> leavesNamedByInteriorPages() const;
    const LeafRecords& recordsOf(std::uint32_t number, const BTreePage& page);
    std::optional<std::vector<SalvagedRow>> rowsOf(const LeafRecords& leaf, const Table& table) const;
    void describeLost();
    std::vector<Range> unreadRanges(const Found& found) const;

    std::optional<DatabasePages> pages_;
    std::vector<Found> found_;
    // Pages whose use is known: a leaf taken, a record's overflow, the schema's.
    std::set<std::uint32_t> known_;
    // The records of each leaf page read, each read once.
    std::map<std::uint32_t, LeafRecords> leaves_;
    // The overflow pages of the records read: each is one record's.
    std::set<std::uint32_t> overflowTaken_;
    std::vector<std::uint32_t> unreadable_;
    std::vector<std::string> lost_;
};

}  // namespace photos
