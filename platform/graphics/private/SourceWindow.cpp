#include "graphics/private/SourceWindow.h"

#include <algorithm>
#include <cstring>

namespace graphics {

namespace {

// Large enough that a walk over a file is a few hundred reads, small beside any photo.
constexpr std::size_t kPieceSize = std::size_t(64) << 10;

}  // namespace

SourceWindow::SourceWindow(EncodedSource source) : source_(std::move(source)) { }

std::span<const std::uint8_t> SourceWindow::from(std::size_t offset)
{
    if (offset >= size())
        return {};
    if (const auto bytes = source_.inMemory())
        return bytes->subspan(offset);
    if (offset < pieceOffset_ || offset >= pieceOffset_ + pieceSize_) {
        const std::size_t wanted = std::min(kPieceSize, size() - offset);
        piece_.resize(kPieceSize);
        pieceOffset_ = offset;
        pieceSize_ = source_.read(offset, piece_.data(), wanted);
        cut_ = cut_ || pieceSize_ < wanted;
        if (pieceSize_ == 0)
            return {};
    }
    return std::span<const std::uint8_t>(piece_).subspan(offset - pieceOffset_, pieceSize_ - (offset - pieceOffset_));
}

std::uint8_t SourceWindow::operator[](std::size_t offset)
{
    const auto bytes = from(offset);
    return bytes.empty() ? 0 : bytes.front();
}

std::size_t SourceWindow::find(std::uint8_t value, std::size_t offset)
{
    for (auto bytes = from(offset); !bytes.empty(); bytes = from(offset)) {
        // Entropy-coded data is megabytes long with a marker byte every few hundred: a vectorised search pays.
        if (const void* found = std::memchr(bytes.data(), value, bytes.size()))
            return offset + std::size_t(static_cast<const std::uint8_t*>(found) - bytes.data());
        offset += bytes.size();
    }
    return size();
}

}  // namespace graphics
