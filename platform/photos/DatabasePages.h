#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "base/Result.h"
#include "photos/BTreePage.h"

namespace photos {

// The pages of an SQLite file read straight from the file, without SQLite: for
// a damaged index, whose header may be gone. Every read stays inside the file.
class DatabasePages {
public:
    static base::Result<DatabasePages> open(const std::filesystem::path& file);

    // The page size and reserved bytes its header gives, when it gives legal ones.
    std::optional<std::uint32_t> headerPageSize() const;
    std::uint32_t headerReservedBytes() const;
    void setPageSize(std::uint32_t pageSize, std::uint32_t reservedBytes);

    // Whole pages only: a last page cut short is not one.
    std::uint32_t count() const;
    // None when the page is not in the file.
    std::optional<std::vector<std::uint8_t>> read(std::uint32_t page) const;
    // None when the page is no b-tree page that holds together.
    std::optional<BTreePage> btreePage(std::uint32_t page) const;
    // The whole record of a table row, following its overflow pages, which are added to
    // `overflowPages`; none when one of them cannot be read or the chain does not end with the record.
    std::optional<std::vector<std::uint8_t>> record(const BTreePage& page, const BTreePage::Cell& cell,
                                                    std::set<std::uint32_t>& overflowPages) const;
    // The pages the header's free list names.
    std::set<std::uint32_t> freePages() const;

private:
    DatabasePages(std::unique_ptr<std::FILE, int (*)(std::FILE*)> file, std::uint64_t size,
                  std::vector<std::uint8_t> header);
    std::optional<std::vector<std::uint8_t>> bytesAt(std::uint64_t offset, std::size_t length) const;
    std::uint32_t usableSize() const { return pageSize_ - reservedBytes_; }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> header_;
    std::uint32_t pageSize_ = 4096;
    std::uint32_t reservedBytes_ = 0;
};

}  // namespace photos
