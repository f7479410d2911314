#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace photos {

// One page of an SQLite b-tree, read from bytes that may be damaged: every count
// and offset is checked against the page, and a page that does not hold together
// is none. Only a table's pages are read cell by cell.
class BTreePage {
public:
    enum class Kind : std::uint8_t { IndexInterior = 2, TableInterior = 5, IndexLeaf = 10, TableLeaf = 13 };

    // A table's child page; every rowid under it is at most the key (none for the rightmost).
    struct Child {
        std::uint32_t page = 0;
        std::optional<std::int64_t> lastRowid;
    };
    // A table row: the start of its record on the page and, when it goes on, its first overflow page.
    struct Cell {
        std::int64_t rowid = 0;
        std::uint64_t recordSize = 0;
        std::size_t localAt = 0;
        std::size_t localSize = 0;
        std::uint32_t overflow = 0;
    };

    // `headerAt` is 100 on the first page of the file; `usableSize` leaves out the bytes each page reserves.
    static std::optional<BTreePage> parse(std::vector<std::uint8_t> page, std::size_t headerAt,
                                          std::size_t usableSize);

    Kind kind() const { return kind_; }
    const std::vector<Child>& children() const { return children_; }
    const std::vector<Cell>& cells() const { return cells_; }
    // The part of the cell's record on this page.
    std::span<const std::uint8_t> local(const Cell& cell) const;

private:
    bool readCell(std::size_t at, std::size_t usableSize);

    std::vector<std::uint8_t> bytes_;
    Kind kind_ = Kind::TableLeaf;
    std::vector<Child> children_;
    std::vector<Cell> cells_;
};

}  // namespace photos
