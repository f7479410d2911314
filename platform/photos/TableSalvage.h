#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "photos/Statement.h"

namespace photos {

class Database;

// Reads what one table of a damaged index still holds. Rows are read in rowid
// order; past rows whose pages cannot be read, the reading goes on from the
// first rowid that can be read again, so one torn page loses only its own rows.
class TableSalvage {
public:
    // Rowids from `from` up to (not including) `to` could not be read; no `to`: none after `from`.
    struct Gap {
        std::int64_t from;
        std::optional<std::int64_t> to;
    };

    // The first of `columns` is the table's rowid.
    TableSalvage(Database& database, std::string table, std::string columns);

    // Calls `row` for each row that can be read; answers the gaps between them.
    std::vector<Gap> read(const std::function<void(const Statement&)>& row);

    // "assets rows 12 to 14", "assets from row 31"
    std::string describe(const Gap& gap) const;

private:
    Statement rowsFrom(std::int64_t rowid, bool one);
    // Of the first row at or after the rowid: readable (or none there), or not.
    bool readableFrom(std::int64_t rowid);
    std::optional<std::int64_t> nextReadable(std::int64_t unreadable);

    Database& database_;
    std::string table_;
    std::string columns_;
};

}  // namespace photos
