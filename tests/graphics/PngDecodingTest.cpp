#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "graphics/ImageCodec.h"
#include "GraphicsTestSupport.h"

using graphics::EncodedData;
using graphicstest::Rgba;

namespace {

// A stored sample: 16-bit ones big-endian, as a PNG holds them.
void appendSample(std::vector<png_byte>& row, int value, int bitDepth)
{
    if (bitDepth == 16)
        row.push_back(png_byte(value >> 8));
    row.push_back(png_byte(value & 0xFF));
}

struct PngPicture {
    int width = 8;
    int height = 6;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 16;
    bool interlaced = false;
    // The samples of each pixel, at the file's depth.
    std::function<std::vector<int>(int x, int y)> samples;
    // PLTE, tRNS and the like.
    std::function<void(png_structp, png_infop)> chunks;
};

EncodedData writePng(const PngPicture& picture)
{
    EncodedData out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<EncodedData*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.bitDepth,
                 picture.colourType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (picture.chunks)
        picture.chunks(png, info);
    std::vector<std::vector<png_byte>> rows(std::size_t(picture.height));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            for (int sample : picture.samples(x, y))
                appendSample(rows[std::size_t(y)], sample, picture.bitDepth);
        rowPointers.push_back(rows[std::size_t(y)].data());
    }
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

int premultiplied(int value, int alpha)
{
    return (value * alpha + 127) / 255;
}

// 16-bit samples of 8-bit values, so each should come back as that value.
int wide(int value)
{
    return value * 257;
}

bool isKey(int x, int y)
{
    return (x + 2 * y) % 3 == 0;
}

struct Case {
    const char* what;
    PngPicture picture;
    std::function<Rgba(int x, int y)> expected;
};

std::vector<Case> transparencyCases()
{
    // A transparent colour whose samples are no 8-bit value widened: only an exact
    // 16-bit match may count, never its upper bytes alone.
    const auto rgbKey = [](png_structp png, png_infop info) {
        png_color_16 key{};
        key.red = 0x1234;
        key.green = 0x5678;
        key.blue = 0x9ABC;
        png_set_tRNS(png, info, nullptr, 0, &key);
    };
    const auto rgbSamples = [](int x, int y) {
        if (isKey(x, y))
            return std::vector<int>{0x1234, 0x5678, 0x9ABC};
        return std::vector<int>{wide(x * 30), wide(y * 40), wide(200)};
    };
    const auto rgbExpected = [](int x, int y) {
        return isKey(x, y) ? Rgba{0, 0, 0, 0} : Rgba{x * 30, y * 40, 200, 255};
    };
    PngPicture rgb{.samples = rgbSamples, .chunks = rgbKey};
    PngPicture rgbInterlaced = rgb;
    rgbInterlaced.interlaced = true;

    const auto greyKey = [](png_structp png, png_infop info) {
        png_color_16 key{};
        key.gray = 0x4321;
        png_set_tRNS(png, info, nullptr, 0, &key);
    };
    PngPicture grey{.colourType = PNG_COLOR_TYPE_GRAY,
                    .samples = [](int x, int y) { return std::vector<int>{isKey(x, y) ? 0x4321 : wide(x * 20 + y)}; },
                    .chunks = greyKey};
    const auto greyExpected = [](int x, int y) {
        const int v = x * 20 + y;
        return isKey(x, y) ? Rgba{0, 0, 0, 0} : Rgba{v, v, v, 255};
    };
    PngPicture greyInterlaced = grey;
    greyInterlaced.interlaced = true;

    static const png_color palette[] = {{200, 100, 50}, {10, 220, 90}, {0, 0, 255}};
    static const png_byte alphas[] = {0, 128};  // the last entry takes no alpha: opaque
    PngPicture indexed{.colourType = PNG_COLOR_TYPE_PALETTE,
                       .bitDepth = 8,
                       .interlaced = true,
                       .samples = [](int x, int y) { return std::vector<int>{(x + y) % 3}; },
                       .chunks = [](png_structp png, png_infop info) {
                           png_set_PLTE(png, info, palette, 3);
                           png_set_tRNS(png, info, alphas, 2, nullptr);
                       }};
    const auto indexedExpected = [](int x, int y) {
        const int entry = (x + y) % 3;
        const int alpha = entry < 2 ? alphas[entry] : 255;
        const png_color c = palette[entry];
        return Rgba{premultiplied(c.red, alpha), premultiplied(c.green, alpha), premultiplied(c.blue, alpha), alpha};
    };
    return {
        {"16-bit RGB with a transparent colour", rgb, rgbExpected},
        {"16-bit RGB with a transparent colour, interlaced", rgbInterlaced, rgbExpected},
        {"16-bit grey with a transparent grey", grey, greyExpected},
        {"16-bit grey with a transparent grey, interlaced", greyInterlaced, greyExpected},
        {"a palette with alpha, interlaced", indexed, indexedExpected},
    };
}

void expectPixels(const graphics::Image& image, const Case& c)
{
    ASSERT_EQ(image.pixelWidth(), c.picture.width);
    ASSERT_EQ(image.pixelHeight(), c.picture.height);
    for (int y = 0; y < c.picture.height; ++y)
        for (int x = 0; x < c.picture.width; ++x)
            ASSERT_TRUE(graphicstest::near(graphicstest::pixelAt(*image.bitmap(), x, y), c.expected(x, y), 1))
                << "at " << x << ", " << y << ": " << graphicstest::pixelAt(*image.bitmap(), x, y) << " instead of "
                << c.expected(x, y);
}

}  // namespace

// Every colour type and depth comes out as the 8-bit colours written, with the
// transparent colour or the palette's alpha as alpha, for a whole decode and for
// a picture the library shows at the stored size.
TEST(PngDecodingTest, TransparentColoursAndWideSamplesComeOutAsWritten)
{
    for (const Case& c : transparencyCases()) {
        SCOPED_TRACE(c.what);
        const EncodedData png = writePng(c.picture);
        const auto image = graphics::decodeImage(png);
        ASSERT_TRUE(image) << image.error().message;
        expectPixels(**image, c);
        const auto shown = graphics::decodeThumbnail(png, 100);
        ASSERT_TRUE(shown) << shown.error().message;
        expectPixels(**shown, c);
    }
}

TEST(PngDecodingTest, AReducedPictureOfA16BitPngKeepsItsTransparentHalf)
{
    // Left half the transparent colour, right half a colour.
    const PngPicture halves{
        .width = 64,
        .height = 32,
        .samples = [](int x, int) {
            return x < 32 ? std::vector<int>{0x1234, 0x5678, 0x9ABC} : std::vector<int>{wide(30), wide(160), wide(90)};
        },
        .chunks = [](png_structp png, png_infop info) {
            png_color_16 key{};
            key.red = 0x1234;
            key.green = 0x5678;
            key.blue = 0x9ABC;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }};
    const auto thumbnail = graphics::decodeThumbnail(writePng(halves), 16);
    ASSERT_TRUE(thumbnail) << thumbnail.error().message;
    ASSERT_EQ((*thumbnail)->pixelWidth(), 16);
    ASSERT_EQ((*thumbnail)->pixelHeight(), 8);
    const auto& bitmap = *(*thumbnail)->bitmap();
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(graphicstest::pixelAt(bitmap, 2, y), (Rgba{0, 0, 0, 0}));
        EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(bitmap, 13, y), Rgba{30, 160, 90, 255}, 1))
            << graphicstest::pixelAt(bitmap, 13, y);
    }
}
