#include "photos/DatabasePages.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "photos/PageBytes.h"

namespace photos {
namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr std::string_view kMagic{"SQLite format 3\0", 16};

bool isLegalPageSize(std::uint32_t size)
{
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

}  // namespace

base::Result<DatabasePages> DatabasePages::open(const std::filesystem::path& file)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(std::fopen(file.c_str(), "rb"), &std::fclose);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!opened || ec)
        return base::Error::make(base::ErrorCode::Unreadable, "%@ cannot be read: %@", file.string(),
                                 opened ? ec.message() : std::strerror(errno));
    DatabasePages pages(std::move(opened), size, {});
    pages.header_ = pages.bytesAt(0, kHeaderSize).value_or(std::vector<std::uint8_t>(kHeaderSize, 0));
    if (const auto pageSize = pages.headerPageSize())
        pages.setPageSize(*pageSize, pages.headerReservedBytes());
    return pages;
}

DatabasePages::DatabasePages(std::unique_ptr<std::FILE, int (*)(std::FILE*)> file, std::uint64_t size,
                             std::vector<std::uint8_t> header)
    : file_(std::move(file)), size_(size), header_(std::move(header))
{
}

std::optional<std::uint32_t> DatabasePages::headerPageSize() const
{
    const PageBytes header(header_);
    if (header.size() < kHeaderSize || std::memcmp(header_.data(), kMagic.data(), kMagic.size()) != 0)
        return std::nullopt;
    const std::uint32_t stored = *header.number(16, 2);
    const std::uint32_t pageSize = stored == 1 ? 65536 : stored;
    if (!isLegalPageSize(pageSize) || pageSize - headerReservedBytes() < 480)
        return std::nullopt;
    return pageSize;
}

std::uint32_t DatabasePages::headerReservedBytes() const
{
    return PageBytes(header_).number(20, 1).value_or(0);
}

void DatabasePages::setPageSize(std::uint32_t pageSize, std::uint32_t reservedBytes)
{
    pageSize_ = pageSize;
    reservedBytes_ = reservedBytes;
}

std::uint32_t DatabasePages::count() const
{
    const std::uint64_t pages = size_ / pageSize_;
    return pages > UINT32_MAX ? UINT32_MAX : std::uint32_t(pages);
}

std::optional<std::vector<std::uint8_t>> DatabasePages::bytesAt(std::uint64_t offset, std::size_t length) const
{
    if (offset > size_ || length > size_ - offset || fseeko(file_.get(), off_t(offset), SEEK_SET) != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(length);
    if (std::fread(bytes.data(), 1, length, file_.get()) != length)
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> DatabasePages::read(std::uint32_t page) const
{
    if (page == 0 || page > count())
        return std::nullopt;
    return bytesAt(std::uint64_t(page - 1) * pageSize_, pageSize_);
}

std::optional<BTreePage> DatabasePages::btreePage(std::uint32_t page) const
{
    auto bytes = read(page);
    if (!bytes)
        return std::nullopt;
    return BTreePage::parse(std::move(*bytes), page == 1 ? kHeaderSize : 0, usableSize());
}

// An overflow page starts with the number of the next (0 on the last), then holds the record's next bytes.
std::optional<std::vector<std::uint8_t>> DatabasePages::record(const BTreePage& page, const BTreePage::Cell& cell,
                                                               std::set<std::uint32_t>& overflowPages) const
{
    if (cell.recordSize > size_)
        return std::nullopt;
    const auto local = page.local(cell);
    std::vector<std::uint8_t> record(local.begin(), local.end());
    record.reserve(std::size_t(cell.recordSize));
    std::uint32_t next = cell.overflow;
    while (record.size() < cell.recordSize) {
        if (next == 0 || overflowPages.contains(next))
            return std::nullopt;
        const auto overflow = read(next);
        if (!overflow)
            return std::nullopt;
        overflowPages.insert(next);
        const std::size_t part = std::min<std::uint64_t>(cell.recordSize - record.size(), usableSize() - 4);
        record.insert(record.end(), overflow->begin() + 4, overflow->begin() + 4 + std::ptrdiff_t(part));
        next = *PageBytes(*overflow).number(0, 4);
    }
    if (next != 0)
        return std::nullopt;
    return record;
}

// Trunk pages: the next trunk, how many leaves it names, then their numbers.
std::set<std::uint32_t> DatabasePages::freePages() const
{
    std::set<std::uint32_t> free;
    if (!headerPageSize())
        return free;
    std::uint32_t trunk = *PageBytes(header_).number(32, 4);
    while (trunk != 0 && !free.contains(trunk)) {
        const auto page = read(trunk);
        if (!page)
            break;
        free.insert(trunk);
        const PageBytes bytes(*page);
        const std::uint32_t leaves = *bytes.number(4, 4);
        for (std::uint32_t i = 0; i < leaves && 8 + 4 * std::size_t(i) + 4 <= usableSize(); ++i)
            free.insert(*bytes.number(8 + 4 * std::size_t(i), 4));
        trunk = *bytes.number(0, 4);
    }
    return free;
}

}  // namespace photos
