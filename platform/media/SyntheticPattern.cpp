/*
 * Paints and reads back the synthetic camera's frame number. draw() fills the whole frame with a
 * moving background and then, on frames wide enough, paints a top strip of 32 square cells: the
 * first 24 hold the number's bits and the last 8 a fixed alternating marker. readFrameNumber()
 * measures the same cells. It refuses any cell that is neither clearly light nor dark, and any
 * marker that does not match.
 */
#include "media/SyntheticPattern.h"

#include <algorithm>

namespace media {

namespace {

constexpr int cellCount = 32;
constexpr int numberBits = 24;  // cells 0..23, most significant first; the rest alternate as a marker

int cellSize(int width)
{
    // Integer division: width 100 gives cells of 3 pixels, leaving the last 4 columns to the
    // background.
    return width / cellCount;
}

bool markerCellIsWhite(int cell)
{
    // Cell 24 is white, 25 black, and so on alternately.
    return (cell - numberBits) % 2 == 0;
}

void fillPixel(std::uint8_t* pixel, std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    pixel[3] = 255;
}

bool cellIsWhite(int cell, std::int64_t frameNumber)
{
    if (cell >= numberBits)
        return markerCellIsWhite(cell);
    // Cell 0 holds bit 23. Example: frame 5 (binary 101) makes cells 21 and 23 white and every
    // other number cell black.
    return ((frameNumber >> (numberBits - 1 - cell)) & 1) != 0;
}

void drawBackground(std::uint8_t* bgra, int width, int height, int bytesPerRow, std::int64_t frameNumber)
{
    // Bands shift 4 values a frame and the bar 8 pixels, both wrapping, so consecutive frames
    // differ visibly.
    const int shift = static_cast<int>(frameNumber % 256) * 4;
    const int barX = static_cast<int>((frameNumber * 8) % width);
    const int barWidth = std::max(2, width / 40);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bgra + static_cast<std::ptrdiff_t>(y) * bytesPerRow;
        for (int x = 0; x < width; ++x) {
            const bool onBar = x >= barX && x < barX + barWidth;
            const int band = (x + y + shift) & 255;
            if (onBar)
                fillPixel(row + x * 4, 40, 220, 240);
            else
                fillPixel(row + x * 4, static_cast<std::uint8_t>(band), static_cast<std::uint8_t>(255 - band),
                          static_cast<std::uint8_t>(64 + y * 128 / height));
        }
    }
}

// Mean luma of the middle half of a cell, so that coding ringing at its edges does not count.
int cellLuma(const std::uint8_t* bgra, int bytesPerRow, int cell, int size)
{
    const int x0 = cell * size + size / 4, x1 = cell * size + size - size / 4;
    const int y0 = size / 4, y1 = size - size / 4;
    long sum = 0, count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = bgra + static_cast<std::ptrdiff_t>(y) * bytesPerRow + x * 4;
            // Weights out of 256 for blue, green and red that sum to 256, so pure white gives 255.
            sum += (p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8;
            ++count;
        }
    return count > 0 ? static_cast<int>(sum / count) : 0;
}

}  // namespace

void SyntheticPattern::draw(std::uint8_t* bgra, int width, int height, int bytesPerRow, std::int64_t frameNumber)
{
    drawBackground(bgra, width, height, bytesPerRow, frameNumber);
    const int size = cellSize(width);
    // The background is drawn even here; only the strip is left out.
    if (width < minimumWidth || height < size)
        return;
    for (int cell = 0; cell < cellCount; ++cell) {
        const std::uint8_t level = cellIsWhite(cell, frameNumber) ? 255 : 0;
        for (int y = 0; y < size; ++y) {
            std::uint8_t* row = bgra + static_cast<std::ptrdiff_t>(y) * bytesPerRow;
            for (int x = cell * size; x < (cell + 1) * size; ++x)
                fillPixel(row + x * 4, level, level, level);
        }
    }
}

std::optional<std::int64_t> SyntheticPattern::readFrameNumber(const std::uint8_t* bgra, int width, int height,
                                                              int bytesPerRow)
{
    const int size = cellSize(width);
    if (width < minimumWidth || height < size)
        return std::nullopt;
    std::int64_t number = 0;
    for (int cell = 0; cell < cellCount; ++cell) {
        const int luma = cellLuma(bgra, bytesPerRow, cell, size);
        // A cell between 64 and 192 is unreadable, which rejects a frame without the strip rather
        // than guessing a bit.
        const bool white = luma > 192, black = luma < 64;
        if (!white && !black)
            return std::nullopt;
        if (cell >= numberBits) {
            if (white != markerCellIsWhite(cell))
                return std::nullopt;
        } else {
            number = (number << 1) | (white ? 1 : 0);
        }
    }
    return number;
}

}  // namespace media
