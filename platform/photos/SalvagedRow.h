#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace photos {

// One row read back from a table's record bytes in an index file, read as
// Statement reads a row: columns count from 0.
class SalvagedRow {
public:
    // What a table's column holds. A Key column is the rowid itself, which the
    // record keeps as null; a Real column may keep a whole number as an integer;
    // an Any column may hold anything.
    enum class Column { Key, Integer, Real, Text, Blob, Any };

    // None when the bytes are no record of exactly these columns.
    static std::optional<SalvagedRow> decode(std::int64_t rowid, std::span<const std::uint8_t> record,
                                             const std::vector<Column>& columns);

    std::int64_t rowid() const { return rowid_; }
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::vector<std::uint8_t> blob(int column) const;

private:
    struct Value {
        std::int64_t integer = 0;
        double real = 0;
        std::vector<std::uint8_t> bytes;
    };

    std::int64_t rowid_ = 0;
    std::vector<Value> values_;
};

}  // namespace photos
