#include "photos/PageBytes.h"

namespace photos {

// Up to eight bytes of seven bits each, the high bit saying another follows; a ninth gives all eight bits.
std::optional<std::uint64_t> PageBytes::varint(std::size_t& at) const
{
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= bytes_.size())
            return std::nullopt;
        const std::uint8_t byte = bytes_[at++];
        if (i == 8)
            return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            return value;
    }
    return value;
}

std::optional<std::uint32_t> PageBytes::number(std::size_t at, std::size_t length) const
{
    const auto bytes = slice(at, length);
    if (!bytes || length > 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const std::uint8_t byte : *bytes)
        value = (value << 8) | byte;
    return value;
}

std::optional<std::span<const std::uint8_t>> PageBytes::slice(std::size_t at, std::size_t length) const
{
    if (at > bytes_.size() || length > bytes_.size() - at)
        return std::nullopt;
    return bytes_.subspan(at, length);
}

}  // namespace photos
