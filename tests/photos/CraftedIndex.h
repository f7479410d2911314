#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace photostest {

// An index file laid out page by page as SQLite lays one out, with no check of
// what the pages say: for the shapes no SQLite writes but a damaged or hostile
// file may hold. Pages count from 1; page 1 starts with a sound header.
class CraftedIndex {
public:
    struct Blob {
        std::string bytes;
    };
    // Null, integer, text or blob.
    using Field = std::variant<std::monostate, std::int64_t, std::string, Blob>;
    struct Row {
        std::int64_t rowid = 0;
        std::string record;
        // The first of the pages that hold the part of the record its leaf cannot.
        std::uint32_t overflow = 0;
        // The record's size as its cell tells it, when not its own; the leaf holds as much of
        // the record as that size leaves on it.
        std::uint64_t claimedSize = 0;
    };

    CraftedIndex(std::uint32_t pageSize, std::uint32_t pages);

    static std::string record(const std::vector<Field>& fields);
    // How much of a record of `size` bytes stays on its leaf.
    std::size_t localSize(std::uint64_t size) const;
    std::uint32_t usableSize() const { return pageSize_; }

    // Page 1 as the schema's leaf, naming each table and its root.
    void nameTables(const std::vector<std::pair<std::string, std::uint32_t>>& roots);
    void tableLeaf(std::uint32_t page, const std::vector<Row>& rows);
    // Each child holds the rowids up to its key; the rightmost those after.
    void tableInterior(std::uint32_t page, const std::vector<std::pair<std::uint32_t, std::int64_t>>& children,
                       std::uint32_t rightmost);
    // The part of the record past `localSize`, on pages from `first` on, each leading to the next.
    void overflowChain(std::uint32_t first, const std::string& record);

    void write(const std::filesystem::path& file) const;
    std::string pageBytes(std::uint32_t number) const;

private:
    std::uint8_t* page(std::uint32_t number);
    void btreePage(std::uint32_t number, std::uint8_t kind, const std::vector<std::string>& cells,
                   std::uint32_t rightmost);

    std::uint32_t pageSize_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace photostest
