#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "graphics/EncodedSource.h"

namespace graphics {

// Checks on encoded bytes that the decoders themselves skip; `format` is the
// decoder's name for it ("jpeg", "gif", "bmp"...). A file is walked a piece at a
// time; one cut while it is walked is not whole.

// False when the data stops before the end of its first picture. JPEG, GIF, BMP
// and XBM decoders would fill the missing part and report success; the other
// readable formats refuse a cut file themselves.
bool endsWhole(std::string_view format, const EncodedSource& bytes);
// The scans of a JPEG up to its end-of-image marker, counted by walking its
// segments without decoding; 0 when the bytes are no JPEG.
int jpegScanCount(const EncodedSource& bytes);
// How far the head of a JPEG (its segments up to the first scan) reaches in the
// bytes: past the start-of-scan segment when every segment up to it lies whole in
// them; otherwise the fewest bytes the head needs to be followed further (beyond
// the bytes given). None when the bytes are no JPEG head. The bits of each sample
// as the frame header gives them, 0 when no frame header was reached.
struct JpegHead {
    std::size_t reached = 0;
    bool holdsFirstScan = false;
    int sampleBits = 0;
};
std::optional<JpegHead> walkJpegHead(const EncodedSource& bytes);

// The most pixels a file of this format and size can plausibly hold: the densest
// packing its encoding allows, so a header claiming more is not to be believed.
std::int64_t plausiblePixels(std::string_view format, std::size_t byteCount);

struct CanvasSize {
    int width = 0;
    int height = 0;
};

// The canvas a decoder draws the picture on when the format has one besides the
// picture's own size (a GIF's logical screen); none otherwise or when unreadable.
std::optional<CanvasSize> drawingCanvas(std::string_view format, const EncodedSource& bytes);

}  // namespace graphics
