#include "photos/SalvagedRow.h"

#include <bit>
#include <cstring>

#include "photos/PageBytes.h"

namespace photos {
namespace {

enum class Kind { Null, Integer, Real, Text, Blob, Reserved };

Kind kindOf(std::uint64_t serialType)
{
    if (serialType == 0)
        return Kind::Null;
    if (serialType == 7)
        return Kind::Real;
    if (serialType <= 9)
        return Kind::Integer;
    if (serialType < 12)
        return Kind::Reserved;
    return serialType % 2 ? Kind::Text : Kind::Blob;
}

std::uint64_t lengthOf(std::uint64_t serialType)
{
    static constexpr std::uint64_t kLengths[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    if (serialType < 12)
        return kLengths[serialType];
    return (serialType - 12) / 2;
}

bool fits(SalvagedRow::Column column, Kind kind)
{
    switch (column) {
    case SalvagedRow::Column::Key:
        return kind == Kind::Null;
    case SalvagedRow::Column::Integer:
        return kind == Kind::Integer;
    case SalvagedRow::Column::Real:
        return kind == Kind::Integer || kind == Kind::Real;
    // SQLite keeps what it was given: a text column may hold bytes.
    case SalvagedRow::Column::Text:
    case SalvagedRow::Column::Blob:
        return kind == Kind::Text || kind == Kind::Blob;
    case SalvagedRow::Column::Any:
        return kind != Kind::Reserved;
    }
    return false;
}

std::int64_t signedBigEndian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = bytes.empty() || bytes[0] < 0x80 ? 0 : ~std::uint64_t(0);
    for (const std::uint8_t byte : bytes)
        value = (value << 8) | byte;
    return std::int64_t(value);
}

}  // namespace

std::optional<SalvagedRow> SalvagedRow::decode(std::int64_t rowid, std::span<const std::uint8_t> record,
                                               const std::vector<Column>& columns)
{
    const PageBytes bytes(record);
    std::size_t at = 0;
    const auto headerSize = bytes.varint(at);
    if (!headerSize || *headerSize < at || *headerSize > record.size())
        return std::nullopt;
    const std::size_t headerEnd = std::size_t(*headerSize);
    std::vector<std::uint64_t> serialTypes;
    while (at < headerEnd && serialTypes.size() < columns.size()) {
        const auto serialType = bytes.varint(at);
        if (!serialType || at > headerEnd)
            return std::nullopt;
        serialTypes.push_back(*serialType);
    }
    if (at != headerEnd || serialTypes.size() != columns.size())
        return std::nullopt;

    SalvagedRow row;
    row.rowid_ = rowid;
    std::size_t body = headerEnd;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Kind kind = kindOf(serialTypes[i]);
        const std::uint64_t length = lengthOf(serialTypes[i]);
        if (!fits(columns[i], kind) || length > record.size() - body)
            return std::nullopt;
        const auto content = record.subspan(body, std::size_t(length));
        body += std::size_t(length);
        Value value;
        if (columns[i] == Column::Key)
            value.integer = rowid;
        else if (kind == Kind::Integer)
            value.integer = serialTypes[i] == 8 ? 0 : serialTypes[i] == 9 ? 1 : signedBigEndian(content);
        else if (kind == Kind::Real)
            value.real = std::bit_cast<double>(std::uint64_t(signedBigEndian(content)));
        else
            value.bytes.assign(content.begin(), content.end());
        if (kind == Kind::Integer)
            value.real = double(value.integer);
        row.values_.push_back(std::move(value));
    }
    if (body != record.size())
        return std::nullopt;
    return row;
}

std::int64_t SalvagedRow::integer(int column) const
{
    return values_.at(std::size_t(column)).integer;
}

double SalvagedRow::real(int column) const
{
    return values_.at(std::size_t(column)).real;
}

std::string SalvagedRow::text(int column) const
{
    const auto& bytes = values_.at(std::size_t(column)).bytes;
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> SalvagedRow::blob(int column) const
{
    return values_.at(std::size_t(column)).bytes;
}

}  // namespace photos
