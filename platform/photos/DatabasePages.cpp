#include "photos/DatabasePages.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "photos/PageBytes.h"

namespace photos {
namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr std::string_view kMagic{"SQLite format 3\0", 16};
// The least room a b-tree page leaves for its cells.
constexpr std::uint32_t kLeastUsableSize = 480;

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
        pages.setPageSize(*pageSize, 0);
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
    if (!isLegalPageSize(pageSize))
        return std::nullopt;
    return pageSize;
}

std::uint32_t DatabasePages::headerReservedBytes() const
{
    return PageBytes(header_).number(20, 1).value_or(0);
}

bool DatabasePages::setPageSize(std::uint32_t pageSize, std::uint32_t reservedBytes)
{
    if (!isLegalPageSize(pageSize) || reservedBytes > pageSize - kLeastUsableSize)
        return false;
    pageSize_ = pageSize;
    reservedBytes_ = reservedBytes;
    chainEnds_.clear();
    return true;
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
    bytesRead_ += length;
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
// The chain is checked before anything is kept for the record, which may claim any size. Chains only
// take whole, each to its end, so one that meets a taken page ends on one.
std::optional<std::vector<std::uint8_t>> DatabasePages::record(const BTreePage& page, const BTreePage::Cell& cell,
                                                               std::set<std::uint32_t>& taken,
                                                               std::set<std::uint32_t>& overflowPages) const
{
    const auto local = page.local(cell);
    const std::uint64_t perPage = usableSize() - 4;
    const std::uint64_t beyond = cell.recordSize - local.size();
    const std::uint64_t pagesNeeded = beyond / perPage + (beyond % perPage != 0);
    std::vector<std::uint8_t> record(local.begin(), local.end());
    if (pagesNeeded == 0)
        return record;
    if (pagesNeeded > count())
        return std::nullopt;
    const auto end = chainEnd(cell.overflow);
    if (!end || end->pages != pagesNeeded || taken.contains(end->last))
        return std::nullopt;
    record.reserve(std::size_t(cell.recordSize));
    std::vector<std::uint32_t> chain;
    for (std::uint32_t next = cell.overflow; chain.size() < pagesNeeded;) {
        const auto overflow = read(next);
        if (!overflow)
            return std::nullopt;
        chain.push_back(next);
        const std::size_t part = std::size_t(std::min<std::uint64_t>(cell.recordSize - record.size(), perPage));
        record.insert(record.end(), overflow->begin() + 4, overflow->begin() + 4 + std::ptrdiff_t(part));
        next = *PageBytes(*overflow).number(0, 4);
    }
    taken.insert(chain.begin(), chain.end());
    overflowPages.insert(chain.begin(), chain.end());
    return record;
}

// Each page is read once whatever number of chains run through it: a walk stops at a page whose end is known.
std::optional<DatabasePages::ChainEnd> DatabasePages::chainEnd(std::uint32_t first) const
{
    std::vector<std::uint32_t> walked;
    std::optional<ChainEnd> end;
    for (std::uint32_t number = first;;) {
        if (const auto known = chainEnds_.find(number); known != chainEnds_.end()) {
            end = known->second;  // none too for a page of this walk: the chain loops
            break;
        }
        const auto next = nextOverflowPage(number);
        walked.push_back(number);
        chainEnds_.emplace(number, std::nullopt);
        if (!next)
            break;
        if (*next == 0) {
            end = ChainEnd{0, number};
            break;
        }
        number = *next;
    }
    for (auto page = walked.rbegin(); page != walked.rend(); ++page) {
        if (end)
            ++end->pages;
        chainEnds_[*page] = end;
    }
    return chainEnds_.at(first);
}

std::optional<std::uint32_t> DatabasePages::nextOverflowPage(std::uint32_t page) const
{
    if (page == 0 || page > count())
        return std::nullopt;
    const auto bytes = bytesAt(std::uint64_t(page - 1) * pageSize_, 4);
    if (!bytes)
        return std::nullopt;
    return PageBytes(*bytes).number(0, 4);
}

// Trunk pages: the next trunk, how many leaves it names, then their numbers. The header counts them all.
std::set<std::uint32_t> DatabasePages::freePages() const
{
    std::set<std::uint32_t> free;
    if (!headerPageSize())
        return free;
    const PageBytes header(header_);
    const std::uint32_t claimed = *header.number(36, 4);
    const auto names = [&](std::uint32_t number) {
        return number != 0 && number <= count() && free.insert(number).second && free.size() <= claimed;
    };
    for (std::uint32_t trunk = *header.number(32, 4); trunk != 0;) {
        const auto page = read(trunk);
        if (!page || !names(trunk))
            return {};
        const PageBytes bytes(*page);
        const std::uint32_t leaves = *bytes.number(4, 4);
        if (leaves > usableSize() / 4 - 2)
            return {};
        for (std::uint32_t i = 0; i < leaves; ++i)
            if (!names(*bytes.number(8 + 4 * std::size_t(i), 4)))
                return {};
        trunk = *bytes.number(0, 4);
    }
    return free.size() == claimed ? free : std::set<std::uint32_t>();
}

}  // namespace photos
