/*
 * Builds SQLite database files byte by byte, so tests can feed the index reader pages of any
 * shape. The constructor zero-fills the pages, writes the database header and makes page 1 an
 * empty schema leaf. nameTables, tableLeaf, tableInterior and overflowChain then overwrite single
 * pages. record builds the payloads they hold, and localSize decides how much of a payload fits on
 * its leaf. Every page goes through btreePage, which lays cells from the page's end downward with
 * their pointers after the header. write puts the bytes in a file as they stand.
 */
#include "photos/CraftedIndex.h"

#include <cstring>
#include <fstream>

namespace photostest {
namespace {

// Page 1 starts with the 100-byte database header, so its b-tree header begins after it.
constexpr std::size_t kHeaderSize = 100;

// Seven bits a byte, the high bit saying another follows; past 56 bits, a ninth byte takes eight.
std::string varint(std::uint64_t value)
{
    // Values of 57 bits or more take nine bytes: the last byte holds all of the low 8 bits, and
    // eight bytes of 7 bits each hold the rest, every one with the high bit set.
    if (value >> 56) {
        std::string bytes(9, '\0');
        bytes[8] = char(value);
        value >>= 8;
        for (int i = 7; i >= 0; --i, value >>= 7)
            bytes[std::size_t(i)] = char((value & 0x7f) | 0x80);
        return bytes;
    }
    // Groups of 7 bits, most significant first. For 300: 300 & 0x7f = 0x2c, and 300 >> 7 = 2, so
    // the groups are 0x02 0x2c. Every group but the last gets the high bit, giving 0x82 0x2c.
    std::string groups;
    do {
        groups.insert(groups.begin(), char(value & 0x7f));
        value >>= 7;
    } while (value);
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
        groups[i] = char(groups[i] | 0x80);
    return groups;
}

// Takes the low `bytes` bytes of value, most significant first.
std::string bigEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i));
    return out;
}

}  // namespace

CraftedIndex::CraftedIndex(std::uint32_t pageSize, std::uint32_t pages)
    : pageSize_(pageSize), bytes_(std::size_t(pageSize) * pages, 0)
{
    // Page size is written in two bytes, so 65536 is stored as 1, as the file format has it. The
    // page count follows later in the header.
    const std::string header = std::string("SQLite format 3", 16) + bigEndian(pageSize == 65536 ? 1 : pageSize, 2) +
                               "\x01\x01" + std::string(1, '\0') + "\x40\x20\x20" + bigEndian(1, 4) +
                               bigEndian(pages, 4) + std::string(8, '\0') + bigEndian(1, 4) + bigEndian(4, 4) +
                               std::string(8, '\0') + bigEndian(1, 4);
    std::memcpy(bytes_.data(), header.data(), header.size());
    // Page 1 starts as a schema leaf with no tables.
    btreePage(1, 13, {}, 0);
}

std::string CraftedIndex::record(const std::vector<Field>& fields)
{
    std::string types, body;
    for (const Field& field : fields) {
        // Integers always take serial type 6, eight bytes big-endian. Text of n bytes takes 2n+13,
        // a blob 2n+12, and null takes 0 with no body.
        if (const auto* integer = std::get_if<std::int64_t>(&field)) {
            types += varint(6);
            body += bigEndian(std::uint64_t(*integer), 8);
        } else if (const auto* text = std::get_if<std::string>(&field)) {
            types += varint(2 * text->size() + 13);
            body += *text;
        } else if (const auto* blob = std::get_if<Blob>(&field)) {
            types += varint(2 * blob->bytes.size() + 12);
            body += blob->bytes;
        } else {
            types += varint(0);
        }
    }
    // The header size counts its own varint. If types.size()+1 needs more than one byte, the size
    // is written again, one larger. For example, 127 type bytes give varint(128), which is two
    // bytes, so the header becomes varint(129) + types.
    std::string header = varint(types.size() + 1) + types;
    if (header.size() != types.size() + 1)
        header = varint(types.size() + 2) + types;
    return header + body;
}

// As SQLite cuts a table row's record.
std::size_t CraftedIndex::localSize(std::uint64_t size) const
{
    // With a usable size U, a payload of up to U-35 bytes stays whole on its leaf.
    const std::size_t most = usableSize() - 35;
    if (size <= most)
        return size;
    // With pageSize 512: most is 477 and least is 500*32/255-23 = 39. A 600-byte payload keeps 39
    // + 561 % 508 = 92. A 1000-byte payload would keep 39 + 961 % 508 = 492, more than 477, so it
    // keeps 39.
    const std::size_t least = (usableSize() - 12) * 32 / 255 - 23;
    const std::size_t kept = least + (size - least) % (usableSize() - 4);
    return kept <= most ? kept : least;
}

void CraftedIndex::nameTables(const std::vector<std::pair<std::string, std::uint32_t>>& roots)
{
    std::vector<std::string> cells;
    std::int64_t rowid = 0;
    for (const auto& [name, root] : roots) {
        // A schema row holds type, name, table name, root page and the CREATE statement. Rowids
        // count from 1.
        const std::string row = record({std::string("table"), name, name, std::int64_t(root),
                                        "CREATE TABLE " + name + "(id INTEGER PRIMARY KEY, picture BLOB)"});
        cells.push_back(varint(row.size()) + varint(std::uint64_t(++rowid)) + row);
    }
    btreePage(1, 13, cells, 0);
}

void CraftedIndex::tableLeaf(std::uint32_t number, const std::vector<Row>& rows)
{
    std::vector<std::string> cells;
    for (const Row& row : rows) {
        // A claimed size lets the cell state a length other than the record's. The local part is
        // cut by that size, and substr stops at the record's end.
        const std::uint64_t size = row.claimedSize ? row.claimedSize : row.record.size();
        const std::size_t local = localSize(size);
        std::string cell = varint(size) + varint(std::uint64_t(row.rowid)) + row.record.substr(0, local);
        // A spilled payload's cell ends with the 4-byte number of its first overflow page.
        if (local < size)
            cell += bigEndian(row.overflow, 4);
        cells.push_back(cell);
    }
    btreePage(number, 13, cells, 0);
}

void CraftedIndex::tableInterior(std::uint32_t number,
                                 const std::vector<std::pair<std::uint32_t, std::int64_t>>& children,
                                 std::uint32_t rightmost)
{
    std::vector<std::string> cells;
    for (const auto& [child, key] : children)
        cells.push_back(bigEndian(child, 4) + varint(std::uint64_t(key)));
    btreePage(number, 5, cells, rightmost);
}

void CraftedIndex::overflowChain(std::uint32_t first, const std::string& record)
{
    // Each overflow page starts with the 4-byte number of the next page, 0 on the last, then up to
    // U-4 payload bytes. Pages are numbered one after another from first.
    const std::size_t perPage = usableSize() - 4;
    std::uint32_t number = first;
    // With pageSize 512 and a 1000-byte record: the leaf keeps 39 bytes. Page first holds bytes 39
    // to 546 and points to first+1, which holds the last 453 bytes and points to 0.
    for (std::size_t at = localSize(record.size()); at < record.size(); at += perPage, ++number) {
        const std::string part = record.substr(at, perPage);
        const std::string next = bigEndian(at + perPage < record.size() ? number + 1 : 0, 4);
        std::memcpy(page(number), next.data(), 4);
        std::memcpy(page(number) + 4, part.data(), part.size());
    }
}

void CraftedIndex::write(const std::filesystem::path& file) const
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
}

std::string CraftedIndex::pageBytes(std::uint32_t number) const
{
    // Pages count from 1, so page n starts (n-1) * pageSize bytes into the file.
    const auto* bytes = reinterpret_cast<const char*>(bytes_.data()) + std::size_t(number - 1) * pageSize_;
    return std::string(bytes, pageSize_);
}

std::uint8_t* CraftedIndex::page(std::uint32_t number)
{
    return bytes_.data() + std::size_t(number - 1) * pageSize_;
}

// Cells from the end of the page down, their pointers after the page's header.
void CraftedIndex::btreePage(std::uint32_t number, std::uint8_t kind, const std::vector<std::string>& cells,
                             std::uint32_t rightmost)
{
    const std::size_t headerAt = number == 1 ? kHeaderSize : 0;
    std::uint8_t* bytes = page(number);
    // Cells are placed from the page's end downward in the order given. Each pointer holds its
    // cell's offset, so the pointers follow the cells' order.
    std::size_t contentAt = usableSize();
    std::string pointers;
    for (const std::string& cell : cells) {
        contentAt -= cell.size();
        std::memcpy(bytes + contentAt, cell.data(), cell.size());
        pointers += bigEndian(contentAt, 2);
    }
    // The header holds the kind (13 for a table leaf, 5 for a table interior), no free block, the
    // cell count, where the content starts, and no fragmented bytes.
    std::string header = std::string(1, char(kind)) + bigEndian(0, 2) + bigEndian(cells.size(), 2) +
                         bigEndian(contentAt, 2) + std::string(1, '\0');
    // Only interior pages carry the right-most child page number.
    if (kind == 5)
        header += bigEndian(rightmost, 4);
    header += pointers;
    std::memcpy(bytes + headerAt, header.data(), header.size());
}

}  // namespace photostest
