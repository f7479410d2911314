#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/EncodedSource.h"

namespace graphics {

// An encoded source looked at a piece at a time: the bytes from an offset, the
// byte at one, the next byte of a value. Bytes in memory are one piece; a file's
// piece holding the offset asked for is read when it is not the one at hand, so
// walking a file forward reads it once, a piece of it held at a time.
class SourceWindow {
public:
    explicit SourceWindow(EncodedSource source);

    // The size the source claims; a file cut meanwhile holds less.
    std::size_t size() const { return source_.size(); }
    // The bytes from `offset` to the end of the piece holding it; none at or past
    // the end of what can be read.
    std::span<const std::uint8_t> from(std::size_t offset);
    // The byte at `offset`; 0 where the source claims one that cannot be read.
    std::uint8_t operator[](std::size_t offset);
    // Where the next byte of that value lies at or after `offset`, or size() when none does.
    std::size_t find(std::uint8_t value, std::size_t offset);
    // Once fewer bytes could be read than the source claims (a file cut or
    // unreadable meanwhile), what was walked is not the whole.
    bool cut() const { return cut_; }

private:
    EncodedSource source_;
    std::vector<std::uint8_t> piece_;
    std::size_t pieceOffset_ = 0;
    std::size_t pieceSize_ = 0;
    bool cut_ = false;
};

}  // namespace graphics
