#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "graphics/JpegDecoder.h"
#include "GraphicsTestSupport.h"

namespace {

// libjpeg's 3/8, 5/8, 6/8 and 7/8 scales run its plain-C transforms, slower on a
// photo than the whole decode: a size between the fast scales takes the next one up.
TEST(JpegDecoderTest, ScalesToTheSmallestFastScaleThatCovers)
{
    const auto picture = graphics::Image::create(
        graphicstest::makeBitmap(800, 600, [](int x, int y) { return graphicstest::Rgba{x % 256, y % 256, 90, 255}; }));
    const graphics::EncodedData jpeg = *graphics::encodeJPEG(*picture, 0.9);
    struct Case {
        int width, height;
        int decodedWidth, decodedHeight;
    };
    const Case cases[] = {
        {100, 75, 100, 75},    // an eighth
        {101, 60, 200, 150},   // just over an eighth: a quarter
        {300, 225, 400, 300},  // three eighths: a half
        {10, 301, 800, 600},   // a side just over a half: whole, never 5/8
        {700, 525, 800, 600},  // seven eighths: whole
        {1600, 1200, 800, 600},  // never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        graphics::JpegDecoder decoder(jpeg, "test");
        ASSERT_TRUE(decoder.decodesToRgba());
        decoder.scaleToCover(c.width, c.height);
        EXPECT_EQ(decoder.width(), c.decodedWidth);
        EXPECT_EQ(decoder.height(), c.decodedHeight);
        const auto bitmap = decoder.decode();
        ASSERT_TRUE(bitmap) << bitmap.error().message;
        EXPECT_EQ((*bitmap)->width(), c.decodedWidth);
        EXPECT_EQ((*bitmap)->height(), c.decodedHeight);
    }
}

// Strips of any height, a row group's or not, read the same pixels as one decode.
TEST(JpegDecoderTest, RowsReadInStripsAreTheDecodedRows)
{
    const auto picture = graphics::Image::create(graphicstest::makeBitmap(
        203, 149, [](int x, int y) { return graphicstest::Rgba{(x * 7) % 256, (y * 5) % 256, (x + y) % 256, 255}; }));
    const graphics::EncodedData jpeg = *graphics::encodeJPEG(*picture, 0.9);
    for (const int strip : {1, 7, 16, 33, 149}) {
        SCOPED_TRACE(strip);
        graphics::JpegDecoder whole(jpeg, "test");
        const auto expected = whole.decode();
        ASSERT_TRUE(expected) << expected.error().message;
        graphics::JpegDecoder inStrips(jpeg, "test");
        graphics::Bitmap rows(inStrips.width(), inStrips.height(), graphics::Bitmap::Initial::Unset);
        for (int first = 0; first < rows.height(); first += strip)
            ASSERT_FALSE(inStrips.readRows(rows.row(first), rows.bytesPerRow(), strip));
        for (int y = 0; y < rows.height(); ++y)
            ASSERT_EQ(std::memcmp(rows.row(y), (*expected)->row(y), rows.bytesPerRow()), 0) << "row " << y;
    }
}

TEST(JpegDecoderTest, RowsOfACutFileFailAsCorrupt)
{
    const auto picture = graphics::Image::create(
        graphicstest::makeBitmap(64, 64, [](int x, int y) { return graphicstest::Rgba{x * 4, y * 4, 0, 255}; }));
    graphics::EncodedData jpeg = *graphics::encodeJPEG(*picture, 0.9);
    jpeg.resize(jpeg.size() / 2);
    graphics::JpegDecoder decoder(jpeg, "cut");
    graphics::Bitmap rows(decoder.width(), decoder.height(), graphics::Bitmap::Initial::Unset);
    std::optional<base::Error> error;
    for (int first = 0; first < rows.height() && !error; first += 16)
        error = decoder.readRows(rows.row(first), rows.bytesPerRow(), 16);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, base::ErrorCode::Corrupt);
}

}  // namespace
