#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/Result.h"
#include "photos/BTreePage.h"

namespace photos {

// The pages of an SQLite file read straight from the file, without SQLite: for
// a damaged index, whose header may be gone. Every read stays inside the file.
class DatabasePages {
public:
    static base::Result<DatabasePages> open(const std::filesystem::path& file);

    // What the header claims, to be checked against the pages: a legal page size, and the bytes
    // each page reserves, which may leave too little of the page.
    std::optional<std::uint32_t> headerPageSize() const;
    std::uint32_t headerReservedBytes() const;
    // False, and nothing changed, when the pages would keep too little room for a b-tree page.
    bool setPageSize(std::uint32_t pageSize, std::uint32_t reservedBytes);
    std::uint32_t pageSize() const { return pageSize_; }

    // Whole pages only: a last page cut short is not one.
    std::uint32_t count() const;
    // None when the page is not in the file.
    std::optional<std::vector<std::uint8_t>> read(std::uint32_t page) const;
    // None when the page is no b-tree page that holds together.
    std::optional<BTreePage> btreePage(std::uint32_t page) const;
    // The whole record of a table row, following its overflow pages, which are added to
    // `overflowPages` and to `taken`. None when the chain does not hold exactly the rest of the
    // record, or holds a page already taken: a page is one record's, whatever the cells claim,
    // and only a chain that checks out takes its pages.
    std::optional<std::vector<std::uint8_t>> record(const BTreePage& page, const BTreePage::Cell& cell,
                                                    std::set<std::uint32_t>& taken,
                                                    std::set<std::uint32_t>& overflowPages) const;
    // The pages the header's free list names; none when the list does not match the header's count of
    // them or names a page outside the file, as a damaged one would.
    std::set<std::uint32_t> freePages() const;
    // Every byte read so far from the file.
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    // Where the overflow chain from a page ends: how many pages it holds and the last of them.
    struct ChainEnd {
        std::uint64_t pages = 0;
        std::uint32_t last = 0;
    };

    DatabasePages(std::unique_ptr<std::FILE, int (*)(std::FILE*)> file, std::uint64_t size,
                  std::vector<std::uint8_t> header);
    std::optional<std::vector<std::uint8_t>> bytesAt(std::uint64_t offset, std::size_t length) const;
    std::optional<std::uint32_t> nextOverflowPage(std::uint32_t page) const;
    std::optional<ChainEnd> chainEnd(std::uint32_t first) const;
    std::uint32_t usableSize() const { return pageSize_ - reservedBytes_; }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> header_;
    std::uint32_t pageSize_ = 4096;
    std::uint32_t reservedBytes_ = 0;
    mutable std::uint64_t bytesRead_ = 0;
    // Of every page a chain was followed through, at the page size set; none for a chain that
    // loops or leaves the file.
    mutable std::unordered_map<std::uint32_t, std::optional<ChainEnd>> chainEnds_;
};

}  // namespace photos
