#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace graphics {

// The largest bitmaps Kadrix makes or decodes: beyond them a size is refused
// rather than risking an allocation that takes the whole memory.
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr std::int64_t kMaxBitmapPixels = 100'000'000;
bool withinBitmapLimits(std::int64_t width, std::int64_t height);

// Pixels in 8-bit premultiplied RGBA, byte order R, G, B, A, rows top to bottom,
// no padding between rows.
class Bitmap {
public:
    // Unset leaves the pixels as the memory held them: only for a writer that sets every pixel.
    enum class Initial { Transparent, Unset };

    // Transparent black unless told otherwise. Sizes below 1 give an empty bitmap, and
    // so do more than kMaxBitmapPixels (with a log line) rather than exhausting memory.
    Bitmap(int width, int height, Initial initial = Initial::Transparent);
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    std::size_t bytesPerRow() const { return std::size_t(width_) * 4; }
    std::size_t byteCount() const { return std::size_t(width_) * std::size_t(height_) * 4; }

    std::uint8_t* data() { return pixels_.get(); }
    const std::uint8_t* data() const { return pixels_.get(); }
    std::uint8_t* row(int y) { return data() + std::size_t(y) * bytesPerRow(); }
    const std::uint8_t* row(int y) const { return data() + std::size_t(y) * bytesPerRow(); }
    std::uint8_t* pixel(int x, int y) { return row(y) + std::size_t(x) * 4; }
    const std::uint8_t* pixel(int x, int y) const { return row(y) + std::size_t(x) * 4; }

    // True when every alpha is 255.
    bool isOpaque() const;

private:
    struct FreePixels {
        std::size_t bytes;
        void operator()(std::uint8_t* pixels) const;
    };

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint8_t[], FreePixels> pixels_;
};

}  // namespace graphics
