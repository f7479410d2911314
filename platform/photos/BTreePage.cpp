/*
 * Parses one SQLite b-tree page defensively: parse checks the usable size, the page-type flag and
 * the cell pointer array, then readCell turns each cell into a Child (table interior) or a Cell
 * (table leaf). Any out-of-range value rejects the whole page. Index pages are accepted but yield
 * neither children nor cells.
 */
#include "photos/BTreePage.h"

#include "photos/PageBytes.h"

namespace photos {
namespace {

bool isKind(std::uint8_t flag)
{
    using Kind = BTreePage::Kind;
    for (const Kind kind : {Kind::IndexInterior, Kind::TableInterior, Kind::IndexLeaf, Kind::TableLeaf})
        if (flag == std::uint8_t(kind))
            return true;
    return false;
}

// How much of a table row's record stays on its page, as SQLite decides it.
std::uint64_t localSize(std::uint64_t recordSize, std::size_t usableSize)
{
    // With U the usable size, a record up to U-35 bytes stays whole; otherwise M =
    // (U-12)*32/255-23 plus the excess over M modulo U-4 stays, or just M if that exceeds U-35.
    // For U=4096 and 5000 bytes: M=489, 489+4511%4092=908.
    const std::uint64_t most = usableSize - 35;
    if (recordSize <= most)
        return recordSize;
    const std::uint64_t least = (usableSize - 12) * 32 / 255 - 23;
    const std::uint64_t kept = least + (recordSize - least) % (usableSize - 4);
    return kept <= most ? kept : least;
}

}  // namespace

std::optional<BTreePage> BTreePage::parse(std::vector<std::uint8_t> page, std::size_t headerAt,
                                          std::size_t usableSize)
{
    // 480 is the smallest usable size SQLite permits; bytes past the usable size are cut off so no
    // offset reaches the reserved area.
    if (usableSize > page.size() || usableSize < 480)
        return std::nullopt;
    page.resize(usableSize);
    const PageBytes bytes(page);
    const auto flag = bytes.number(headerAt, 1);
    if (!flag || !isKind(std::uint8_t(*flag)))
        return std::nullopt;
    BTreePage parsed;
    parsed.bytes_ = std::move(page);
    parsed.kind_ = Kind(*flag);
    const bool interior = parsed.kind_ == Kind::IndexInterior || parsed.kind_ == Kind::TableInterior;
    // Interior headers are 12 bytes, with the rightmost child at offset 8; leaf headers are 8; the
    // cell count sits at offset 3.
    const std::size_t pointersAt = headerAt + (interior ? 12 : 8);
    const auto cellCount = bytes.number(headerAt + 3, 2);
    if (!cellCount || !bytes.slice(pointersAt, std::size_t(*cellCount) * 2))
        return std::nullopt;
    const std::size_t contentAt = pointersAt + std::size_t(*cellCount) * 2;
    for (std::size_t i = 0; i < *cellCount; ++i) {
        // The pointer array was checked to fit, so each read stays within the page; a cell must
        // start past the array and before the usable end.
        const std::size_t cellAt = *bytes.number(pointersAt + 2 * i, 2);
        if (cellAt < contentAt || cellAt >= usableSize)
            return std::nullopt;
        if (!parsed.readCell(cellAt, usableSize))
            return std::nullopt;
    }
    if (parsed.kind_ == Kind::TableInterior) {
        const auto rightmost = bytes.number(headerAt + 8, 4);
        if (!rightmost || *rightmost == 0)
            return std::nullopt;
        // The rightmost child goes last, after the keyed ones, and has no key.
        parsed.children_.push_back({*rightmost, std::nullopt});
    }
    return parsed;
}

// An index's cells are not read: no row is salvaged from them.
bool BTreePage::readCell(std::size_t at, std::size_t usableSize)
{
    const PageBytes bytes(bytes_);
    if (kind_ == Kind::IndexInterior || kind_ == Kind::IndexLeaf)
        return true;
    if (kind_ == Kind::TableInterior) {
        const auto child = bytes.number(at, 4);
        std::size_t keyAt = at + 4;
        const auto key = bytes.varint(keyAt);
        if (!child || *child == 0 || !key)
            return false;
        children_.push_back({*child, std::int64_t(*key)});
        return true;
    }
    // A table leaf cell holds the record size and rowid as varints, then the record's local part
    // and, when the record does not fit, a 4-byte first overflow page number.
    const auto recordSize = bytes.varint(at);
    const auto rowid = bytes.varint(at);
    if (!recordSize || !rowid)
        return false;
    const std::uint64_t local = localSize(*recordSize, usableSize);
    const auto kept = bytes.slice(at, std::size_t(local));
    const bool overflows = local < *recordSize;
    const auto overflow = overflows ? bytes.number(at + std::size_t(local), 4) : std::optional<std::uint32_t>(0);
    // An overflowing record must name a non-zero overflow page.
    if (!kept || !overflow || (overflows && *overflow == 0))
        return false;
    cells_.push_back({std::int64_t(*rowid), *recordSize, at, std::size_t(local), *overflow});
    return true;
}

std::span<const std::uint8_t> BTreePage::local(const Cell& cell) const
{
    return std::span(bytes_).subspan(cell.localAt, cell.localSize);
}

}  // namespace photos
