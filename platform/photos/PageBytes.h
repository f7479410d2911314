#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace photos {

// Reads the numbers of an index file's pages and records from bytes that may be
// damaged: nothing is read past their end.
class PageBytes {
public:
    explicit PageBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    // SQLite's variable-length integer at `at`, which is moved past it.
    std::optional<std::uint64_t> varint(std::size_t& at) const;
    // An unsigned big-endian number of 1 to 4 bytes.
    std::optional<std::uint32_t> number(std::size_t at, std::size_t length) const;
    std::optional<std::span<const std::uint8_t>> slice(std::size_t at, std::size_t length) const;

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace photos
