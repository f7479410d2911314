#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <malloc.h>

#include <mutex>
#include <optional>
#include <jpeglib.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "graphics/DecodeBudget.h"
#include "graphics/ImageCodec.h"
#include "graphics/Metadata.h"
#include "graphics/PictureTypes.h"
#include "support/TemporaryDirectory.h"
#include "GraphicsTestSupport.h"
#include "graphics/CraftedImages.h"

using graphics::EncodedData;
using graphics::Image;
using graphics::Orientation;
using graphicstest::Rgba;
using namespace craftedimages;

namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

// Left half red, right half blue.
EncodedData halvesJpeg(int width, int height, int exif = 1)
{
    const auto image = Image::create(graphicstest::makeBitmap(
        width, height, [&](int x, int) { return x < width / 2 ? kRed : kBlue; }));
    auto jpeg = *graphics::encodeJPEG(*image, 0.9);
    return exif == 1 ? jpeg : *graphics::writeImageMetadata(jpeg, {exif, std::nullopt});
}

void writeFile(const std::filesystem::path& file, const EncodedData& data)
{
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

TEST(ImageCodecTest, DecodeCarriesTheExifOrientationAndKeepsTheBitmapAsStored)
{
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        const EncodedData jpeg = halvesJpeg(40, 20, exif);
        const auto image = graphics::decodeImage(jpeg).value();
        EXPECT_EQ(image->orientation(), graphics::orientationFromExif(exif));
        EXPECT_EQ(image->pixelWidth(), 40);
        EXPECT_EQ(image->pixelHeight(), 20);
        EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*image->bitmap(), 2, 10), kRed, 40));

        const auto header = graphics::readImageHeader(jpeg);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->orientation, image->orientation());
        EXPECT_EQ(header->pixelWidth, 40);
    }
}

TEST(ImageCodecTest, DecodesFromAFile)
{
    testsupport::TemporaryDirectory dir;
    const auto file = dir.path() / "photo.dat";  // the content decides, not the name
    const EncodedData jpeg = halvesJpeg(40, 20, 6);
    writeFile(file, jpeg);

    const auto image = graphics::decodeImage(file).value();
    EXPECT_EQ(image->orientation(), Orientation::Right);
    EXPECT_EQ(graphics::decodeThumbnail(file, 10).value()->size(), base::Size(5, 10));
}

// Each pixel its own: a JPEG of it stays megabytes long at any quality.
EncodedData noiseJpeg(int width, int height)
{
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return int(state >> 24);
    };
    const auto image = Image::create(
        graphicstest::makeBitmap(width, height, [&](int, int) { return Rgba{next(), next(), next(), 255}; }));
    return *graphics::encodeJPEG(*image, 1.0);
}

bool sameBitmaps(const graphics::Bitmap& a, const graphics::Bitmap& b)
{
    return a.width() == b.width() && a.height() == b.height() && a.bytesPerRow() == b.bytesPerRow()
           && std::equal(a.data(), a.data() + a.byteCount(), b.data());
}

// A file is read a piece at a time as the checks and decoders go; what they make
// of it is what they make of the same bytes in memory.
TEST(ImageCodecTest, AFileDecodesAsItsBytesDo)
{
    struct Case {
        const char* what;
        EncodedData data;
    };
    const EncodedData jpeg = noiseJpeg(300, 200);
    const Case cases[] = {
        {"JPEG", jpeg},
        {"JPEG turned by its orientation", *graphics::writeImageMetadata(jpeg, {6, std::nullopt})},
        {"PNG", *graphics::encodePNG(*graphics::decodeImage(jpeg).value())},
        {"BMP", solidBmp(300, 200, kBlue)},
        {"GIF", whiteGif(600, 400, 600 * 400)},
    };
    testsupport::TemporaryDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.data.size(), std::size_t(64) << 10) << "the file fits in one read";
        const auto file = dir.path() / "picture";
        writeFile(file, c.data);
        const auto fromBytes = {graphics::decodeImage(c.data), graphics::decodeThumbnail(c.data, 64)};
        const auto fromFile = {graphics::decodeImage(file), graphics::decodeThumbnail(file, 64)};
        for (auto bytes = fromBytes.begin(), read = fromFile.begin(); bytes != fromBytes.end(); ++bytes, ++read) {
            ASSERT_TRUE(*bytes) << bytes->error().message;
            ASSERT_TRUE(*read) << read->error().message;
            const Image& expected = *bytes->value();
            const Image& decoded = *read->value();
            EXPECT_EQ(decoded.orientation(), expected.orientation());
            EXPECT_TRUE(sameBitmaps(*decoded.bitmap(), *expected.bitmap()));
        }
    }
}

// A thumbnail of a photo file of megabytes holds a piece of the file at a time
// beside the reduced picture, never the whole file.
TEST(ImageCodecTest, AThumbnailOfALargeFileNeverHoldsTheFileWhole)
{
    testsupport::TemporaryDirectory dir;
    const auto file = dir.path() / "photo.jpg";
    std::size_t fileSize = 0;
    {
        const EncodedData jpeg = noiseJpeg(2000, 1500);
        fileSize = jpeg.size();
        writeFile(file, jpeg);
    }
    ASSERT_GT(fileSize, std::size_t(4) << 20);
    // Memory freed earlier goes back, so that what the decode holds has to be made resident.
    malloc_trim(0);
    const graphicstest::PeakGrowth peak;
    if (!peak.measurable())
        GTEST_SKIP() << "the peak resident size cannot be reset here";

    const auto thumbnail = graphics::decodeThumbnail(file, 200);

    const long peakGrowth = peak.kilobytes();
    ASSERT_TRUE(thumbnail) << thumbnail.error().message;
    EXPECT_EQ(thumbnail.value()->size(), base::Size(200, 150));
    EXPECT_LT(peakGrowth, long(fileSize / 1024 / 4)) << "peak grew by " << peakGrowth << " kB";
}

TEST(ImageCodecTest, ThumbnailIsUprightAndWithinTheMaximum)
{
    struct Case {
        int exif;
        base::Size size;
        Rgba top;
        Rgba bottom;
    };
    // Stored left half red: turned right the red half comes to the top, turned left to the bottom.
    const Case cases[] = {
        {6, {50, 100}, kRed, kBlue},
        {8, {50, 100}, kBlue, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exif);
        const auto thumbnail = graphics::decodeThumbnail(halvesJpeg(400, 200, c.exif), 100).value();
        EXPECT_EQ(thumbnail->orientation(), Orientation::Up);
        EXPECT_EQ(thumbnail->size(), c.size);
        EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*thumbnail->bitmap(), 25, 10), c.top, 40));
        EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*thumbnail->bitmap(), 25, 90), c.bottom, 40));
    }
}

TEST(ImageCodecTest, ThumbnailNeverEnlarges)
{
    EXPECT_EQ(graphics::decodeThumbnail(halvesJpeg(40, 20), 100).value()->size(), base::Size(40, 20));
}

// Most of its bytes are pixels, so that half of it ends inside them.
EncodedData gradientJpeg(int width, int height)
{
    const auto image = Image::create(graphicstest::makeBitmap(
        width, height, [&](int x, int y) { return Rgba{x * 255 / width, y * 255 / height, (x * y) % 256, 255}; }));
    return *graphics::encodeJPEG(*image, 0.9);
}

EncodedData firstHalf(const EncodedData& data)
{
    return EncodedData(data.begin(), data.begin() + long(data.size() / 2));
}

EncodedData withEndMarker(EncodedData data)
{
    data.insert(data.end(), {0xFF, 0xD9});
    return data;
}

TEST(ImageCodecTest, AFileCutShortIsRefusedRatherThanFilledIn)
{
    struct Case {
        const char* what;
        EncodedData whole;
        EncodedData cut;
    };
    const EncodedData jpeg = gradientJpeg(128, 96);
    const EncodedData bmp = solidBmp(40, 30, kBlue);
    const EncodedData gif = whiteGif(24, 16, 24 * 16);
    const EncodedData png = *graphics::encodePNG(*graphics::decodeImage(jpeg).value());
    // Read from a file in several pieces, cut after the first.
    const EncodedData longJpeg = noiseJpeg(300, 200);
    const EncodedData longPng = *graphics::encodePNG(*graphics::decodeImage(longJpeg).value());
    const Case cases[] = {
        {"JPEG", jpeg, firstHalf(jpeg)},
        {"JPEG longer than a read", longJpeg, firstHalf(longJpeg)},
        {"PNG longer than a read", longPng, firstHalf(longPng)},
        // Its segments look whole; only the decoder sees the scan end early.
        {"JPEG cut inside its scan, then closed by an end marker", jpeg, withEndMarker(firstHalf(jpeg))},
        {"BMP", bmp, firstHalf(bmp)},
        {"GIF", gif, firstHalf(gif)},
        {"PNG", png, firstHalf(png)},
    };
    testsupport::TemporaryDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto whole = graphics::decodeImage(c.whole);
        ASSERT_TRUE(whole) << whole.error().message;
        const auto file = dir.path() / "cut";
        writeFile(file, c.cut);
        for (const auto& result : {graphics::decodeImage(c.cut), graphics::decodeImage(file),
                                   graphics::decodeThumbnail(c.cut, 8), graphics::decodeThumbnail(file, 8)}) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().code, base::ErrorCode::Corrupt) << result.error().message;
        }
    }
}

TEST(ImageCodecTest, ThumbnailsBetweenTheDecodersScalesHaveTheExactSizeAndColours)
{
    // Red runs along the stored width, green down the stored height.
    constexpr int kWidth = 400, kHeight = 300;
    const auto stored = [](double x, double y) {
        return Rgba{int(x * 255 / kWidth), int(y * 255 / kHeight), 128, 255};
    };
    const auto gradient = Image::create(graphicstest::makeBitmap(kWidth, kHeight, stored));
    const EncodedData upright = *graphics::encodeJPEG(*gradient, 0.95);
    const EncodedData turnedRight = *graphics::writeImageMetadata(upright, {6, std::nullopt});
    struct Case {
        const char* what;
        const EncodedData& jpeg;
        int maxPixelSize;
        base::Size size;
        bool turned;  // upright (u, v) shows stored (v, height - u)
    };
    const Case cases[] = {
        {"an eighth", upright, 50, {50, 38}, false},
        {"between an eighth and a quarter", upright, 73, {73, 55}, false},
        {"between three and four eighths", upright, 170, {170, 128}, false},
        {"between seven eighths and the whole", upright, 390, {390, 293}, false},
        {"the whole", upright, 400, {400, 300}, false},
        {"turned, between four and five eighths", turnedRight, 233, {175, 233}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto thumbnail = graphics::decodeThumbnail(c.jpeg, c.maxPixelSize);
        ASSERT_TRUE(thumbnail) << thumbnail.error().message;
        ASSERT_EQ((*thumbnail)->size(), c.size);
        // The stored picture's sides as they stand upright, over the thumbnail's.
        const double across = (c.turned ? kHeight : kWidth) / c.size.width;
        const double down = (c.turned ? kWidth : kHeight) / c.size.height;
        for (double fu : {0.2, 0.5, 0.8}) {
            for (double fv : {0.2, 0.5, 0.8}) {
                const int u = int(c.size.width * fu), v = int(c.size.height * fv);
                const double x = (u + 0.5) * across, y = (v + 0.5) * down;
                const Rgba expected = c.turned ? stored(y, kHeight - x) : stored(x, y);
                EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*(*thumbnail)->bitmap(), u, v), expected, 6))
                    << u << "," << v;
            }
        }
    }
}

// A JPEG in a colour space the codec does not write: one grey channel, or
// Adobe's inverted CMYK (255 is no ink).
EncodedData libjpegEncoded(int width, int height, J_COLOR_SPACE space, int channels, std::uint8_t value,
                           bool progressive = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = channels;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(width * channels), value);
    for (int y = 0; y < height; ++y) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    EncodedData jpeg(out, out + size);
    std::free(out);
    return jpeg;
}

// The last scan once more, many times over, before the end marker.
EncodedData withLastScanRepeated(EncodedData jpeg, int copies)
{
    std::size_t lastScan = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            lastScan = i;
    const EncodedData scan(jpeg.begin() + long(lastScan), jpeg.end() - 2);
    for (int copy = 0; copy < copies; ++copy)
        jpeg.insert(jpeg.end() - 2, scan.begin(), scan.end());
    return jpeg;
}

// A progressive picture is worked over once a scan: a file of endless scans is refused.
TEST(ImageCodecTest, AProgressiveJpegOfEndlessScansIsRefused)
{
    const EncodedData progressive = libjpegEncoded(64, 48, JCS_RGB, 3, 200, true);
    const EncodedData endless = withLastScanRepeated(progressive, 600);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "600 more scans" : "a progressive JPEG");
        const EncodedData& data = refused ? endless : progressive;
        for (const auto& result : {graphics::decodeImage(data), graphics::decodeThumbnail(data, 16)}) {
            if (!refused) {
                ASSERT_TRUE(result) << result.error().message;
                continue;
            }
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().code, base::ErrorCode::Corrupt);
            EXPECT_NE(result.error().message.find("more than 500 scans"), std::string::npos) << result.error().message;
        }
    }
}

TEST(ImageCodecTest, GreyAndCmykJpegsDecodeAsRgb)
{
    struct Case {
        const char* what;
        EncodedData jpeg;
        Rgba colour;
    };
    const Case cases[] = {
        {"grey", libjpegEncoded(64, 48, JCS_GRAYSCALE, 1, 90), {90, 90, 90, 255}},
        {"CMYK without ink", libjpegEncoded(64, 48, JCS_CMYK, 4, 255), {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = graphics::decodeImage(c.jpeg);
        const auto thumbnail = graphics::decodeThumbnail(c.jpeg, 20);
        ASSERT_TRUE(image) << image.error().message;
        ASSERT_TRUE(thumbnail) << thumbnail.error().message;
        EXPECT_EQ((*image)->size(), base::Size(64, 48));
        EXPECT_EQ((*thumbnail)->size(), base::Size(20, 15));
        EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*(*image)->bitmap(), 30, 20), c.colour, 2));
        EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*(*thumbnail)->bitmap(), 10, 7), c.colour, 2));
    }
}

TEST(ImageCodecTest, ThumbnailOfALargePhotoNeverDecodesItWhole)
{
    constexpr int kWidth = 4000;
    constexpr int kHeight = 3000;
    EncodedData jpeg;
    {
        const auto photo = Image::create(graphicstest::makeBitmap(kWidth, kHeight, [](int x, int y) {
            return Rgba{x * 255 / kWidth, y * 255 / kHeight, 128, 255};
        }));
        jpeg = *graphics::encodeJPEG(*photo, 0.8);
    }
    const graphicstest::PeakGrowth peak;
    if (!peak.measurable())
        GTEST_SKIP() << "the peak resident size cannot be reset here";

    const auto thumbnail = graphics::decodeThumbnail(jpeg, 200);

    const long peakGrowth = peak.kilobytes();
    EXPECT_EQ(thumbnail.value()->size(), base::Size(200, 150));
    const long wholeDecode = long(kWidth) * kHeight * 4 / 1024;
    EXPECT_LT(peakGrowth, wholeDecode / 8) << "peak grew by " << peakGrowth << " kB";
}


// The JPEG with its frame header claiming another size.
EncodedData withFrameSize(EncodedData jpeg, std::uint32_t width, std::uint32_t height)
{
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        // Baseline or progressive frame: length, precision, height, width.
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            writeBigEndian(jpeg, i + 5, height, 2);
            writeBigEndian(jpeg, i + 7, width, 2);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// A real small JPEG whose frame header claims another size.
EncodedData jpegClaiming(std::uint32_t width, std::uint32_t height)
{
    return withFrameSize(halvesJpeg(16, 16), width, height);
}

// A small progressive JPEG claiming a large picture, with comment segments
// after its start so that its size can plausibly hold that many pixels.
EncodedData progressiveClaiming(std::uint32_t width, std::uint32_t height)
{
    EncodedData jpeg = withFrameSize(libjpegEncoded(16, 16, JCS_RGB, 3, 200, true), width, height);
    const std::size_t padding = std::size_t(std::int64_t(width) * height / 1024);
    for (std::size_t added = 0; added < padding;) {
        const std::size_t length = std::min<std::size_t>(padding - added, 60'000) + 2;
        EncodedData comment = {0xFF, 0xFE, 0, 0};
        writeBigEndian(comment, 2, std::uint32_t(length), 2);
        comment.resize(2 + length, ' ');
        jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
        added += length - 2;
    }
    return jpeg;
}

// libjpeg keeps a progressive picture's coefficients whole while it reads the
// scans, two bytes a pixel of each component (one and a half components' worth
// in 4:2:0), whatever the size made.
TEST(ImageCodecTest, AProgressiveJpegsCoefficientsAreReserved)
{
    constexpr int kWidth = 2000, kHeight = 1500;
    const auto image = graphics::decodeImage(libjpegEncoded(kWidth, kHeight, JCS_RGB, 3, 120, true));
    ASSERT_TRUE(image) << image.error().message;
    const std::int64_t bitmap = std::int64_t(kWidth) * kHeight * 4;
    const std::int64_t coefficients = std::int64_t(kWidth) * kHeight * 3;  // 1.5 components, 2 bytes
    EXPECT_GE(graphics::DecodeBudget::shared().peak(), bitmap + coefficients);

    // 16384 x 6100 resized by a pixel: its coefficients, the whole picture and the
    // resized copies, 1.5 GB, are more than all decodes may hold together, so it
    // is refused at once instead of waiting for room that never comes.
    const auto alone = graphics::decodeThumbnail(progressiveClaiming(16384, 6100), 16383);
    ASSERT_FALSE(alone);
    EXPECT_EQ(alone.error().code, base::ErrorCode::TooLarge) << alone.error().message;
    EXPECT_NE(alone.error().message.find("more than all decodes together may hold"), std::string::npos)
        << alone.error().message;
}

// 8000 x 6000 progressive: 144 MB of coefficients, well within what decodes may
// hold together, so the library's picture and the editor's are made as the whole is.
TEST(ImageCodecTest, ALargeProgressivePhotoIsShownAtEverySize)
{
    const EncodedData jpeg = libjpegEncoded(8000, 6000, JCS_RGB, 3, 120, true);
    for (const int side : {256, 1024}) {
        SCOPED_TRACE(side);
        const auto shown = graphics::decodeThumbnail(jpeg, side);
        ASSERT_TRUE(shown) << shown.error().message;
        EXPECT_EQ((*shown)->size(), base::Size(side, side * 3 / 4));
        EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*(*shown)->bitmap(), side / 2, side / 4),
                                       Rgba{120, 120, 120, 255}, 2));
    }
}

// Every scan of a progressive picture is read over the whole picture before its
// first row comes out: too many scans over too many pixels are refused before any is read.
TEST(ImageCodecTest, AProgressiveJpegOfManyScansOverManyPixelsIsRefused)
{
    const EncodedData few = libjpegEncoded(64, 48, JCS_RGB, 3, 200, true);
    const EncodedData large = libjpegEncoded(2400, 2000, JCS_RGB, 3, 200, true);
    const struct {
        const char* what;
        EncodedData jpeg;
        base::ErrorCode code;
        const char* message;
    } cases[] = {
        {"499 scans over 4.8 megapixels", withLastScanRepeated(large, 489), base::ErrorCode::TooLarge,
         "499 scans over 2400 x 2000 pixels are more work than a decode may take"},
        {"501 scans over 3072 pixels", withLastScanRepeated(few, 491), base::ErrorCode::Corrupt,
         "more than 500 scans"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        for (const auto& result : {graphics::decodeImage(example.jpeg), graphics::decodeThumbnail(example.jpeg, 256)}) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().code, example.code);
            EXPECT_NE(result.error().message.find(example.message), std::string::npos) << result.error().message;
        }
    }
    EXPECT_TRUE(graphics::decodeThumbnail(withLastScanRepeated(few, 489), 256));
}

// A real small PNG whose header chunk claims another size, with a correct checksum.
EncodedData pngClaiming(std::uint32_t width, std::uint32_t height)
{
    EncodedData png = *graphics::encodePNG(*graphicstest::solidImage(16, 16, kRed));
    writeBigEndian(png, 16, width, 4);
    writeBigEndian(png, 20, height, 4);
    writeBigEndian(png, 29, std::uint32_t(crc32(0, png.data() + 12, 17)), 4);  // over "IHDR" and its data
    return png;
}


TEST(ImageCodecTest, HeadersClaimingMorePixelsThanTheFileCanHoldAreRefused)
{
    struct Case {
        const char* what;
        EncodedData data;
    };
    const Case cases[] = {
        {"a GIF of a few bytes claiming 10000 x 10000", whiteGif(10000, 10000, 2)},
        {"a run-length BMP of a few bytes claiming 10000 x 10000", emptyRleBmp(10000, 10000)},
        {"a GIF whose screen is far larger than its picture", [] {
             EncodedData wideScreen = whiteGif(6, 4, 6 * 4);
             writeBigEndian(wideScreen, 6, 0x0680, 2);  // 32774 wide, little-endian
             writeBigEndian(wideScreen, 8, 0x0010, 2);  // 4096 high
             return wideScreen;
         }()},
        {"an uncompressed BMP whose rows are missing", [] {
             EncodedData rowless = solidBmp(4, 4, kBlue);
             rowless.resize(54);
             return rowless;
         }()},
    };
    testsupport::TemporaryDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.data.size(), 100u);
        const auto file = dir.path() / "claim";
        writeFile(file, c.data);
        for (const auto& result : {graphics::decodeImage(c.data), graphics::decodeThumbnail(c.data, 100),
                                   graphics::decodeImage(file), graphics::decodeThumbnail(file, 100)}) {
            ASSERT_FALSE(result);
            EXPECT_NE(result.error().code, base::ErrorCode::Unsupported) << result.error().message;
        }
        EXPECT_FALSE(graphics::readDecodableImageHeader(file));
    }
    // What a real file of the size holds still decodes.
    const auto small = graphics::decodeImage(whiteGif(40, 30, 40 * 30));
    ASSERT_TRUE(small) << small.error().message;
    EXPECT_EQ(graphicstest::pixelAt(*small.value()->bitmap(), 39, 29), (Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(graphics::decodeImage(emptyRleBmp(40, 30)));
}

TEST(ImageCodecTest, JpegHeadersReadFromTheFilesEndsJudgeAsAWholeRead)
{
    // The scan reads a JPEG's head and its last two bytes; what that cannot settle
    // (data after the end marker, a cut file) is read whole, with the same verdicts.
    const EncodedData whole = gradientJpeg(128, 96);
    EncodedData trailed = whole;
    trailed.insert(trailed.end(), 4096, 0x5A);
    // A camera's metadata can run far past the first read of the head.
    EncodedData largeMetadata = whole;
    for (int segment = 0; segment < 3; ++segment) {
        EncodedData app2 = {0xFF, 0xE2, 0xFF, 0xFF};
        app2.resize(2 + 0xFFFF, 0x5A);
        largeMetadata.insert(largeMetadata.begin() + 2, app2.begin(), app2.end());
    }
    struct Case {
        const char* what;
        EncodedData data;
        std::optional<base::ErrorCode> refused;
    };
    const Case cases[] = {
        {"whole", whole, std::nullopt},
        {"data after the end marker", trailed, std::nullopt},
        {"192 KB of metadata before the picture", largeMetadata, std::nullopt},
        {"cut short", firstHalf(whole), base::ErrorCode::Corrupt},
        {"a few bytes claiming 4000 x 3000", jpegClaiming(4000, 3000), base::ErrorCode::TooLarge},
    };
    testsupport::TemporaryDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.path() / "photo.jpg";
        writeFile(file, c.data);
        const auto header = graphics::readDecodableImageHeader(file);
        if (c.refused) {
            ASSERT_FALSE(header);
            EXPECT_EQ(header.error().code, *c.refused) << header.error().message;
            continue;
        }
        ASSERT_TRUE(header) << header.error().message;
        EXPECT_EQ(header->pixelWidth, 128);
        EXPECT_EQ(header->pixelHeight, 96);
    }
}

// Only JPEG decodes straight at a reduced size; a large picture of another format
// is decoded whole within the budget, as it is when opened.
TEST(ImageCodecTest, ThumbnailsOfLargePicturesOfOtherFormatsAreMadeFromTheWhole)
{
    const EncodedData png = blackPng(8000, 5000);  // 40 megapixels in a few kilobytes
    const auto thumbnail = graphics::decodeThumbnail(png, 200);
    ASSERT_TRUE(thumbnail) << thumbnail.error().message;
    EXPECT_EQ(thumbnail.value()->size(), base::Size(200, 125));
    EXPECT_EQ(graphicstest::pixelAt(*thumbnail.value()->bitmap(), 100, 60), (Rgba{0, 0, 0, 255}));
}

TEST(DecodeBudgetTest, DecodesInFlightNeverHoldMoreThanTheCapacity)
{
    graphics::DecodeBudget budget(100);
    std::atomic<int> holding{0};
    std::atomic<int> mostHolding{0};
    std::vector<std::thread> decoders;
    for (int i = 0; i < 12; ++i) {
        decoders.emplace_back([&] {
            const auto reservation = budget.reserve(40);
            const int now = ++holding;
            for (int seen = mostHolding; now > seen && !mostHolding.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::yield();
            --holding;
        });
    }
    for (auto& decoder : decoders)
        decoder.join();
    EXPECT_LE(mostHolding.load(), 2);
    EXPECT_LE(budget.peak(), 100);
    EXPECT_EQ(budget.inUse(), 0);
}

// A decode larger than the whole budget would wait forever.
TEST(DecodeBudgetTest, MoreThanTheWholeCapacityIsRefusedAtOnce)
{
    graphics::DecodeBudget budget(100);
    const auto held = budget.reserve(60);
    ASSERT_TRUE(held);
    const auto tooLarge = budget.reserve(101);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error().code, base::ErrorCode::TooLarge);
    EXPECT_EQ(budget.inUse(), 60);
    EXPECT_TRUE(budget.reserve(40));
}

void waitUntilWaiting(const graphics::DecodeBudget& budget, std::size_t count)
{
    while (budget.waiting() < count)
        std::this_thread::yield();
}

// A large decode is not passed over by smaller ones that would fit beside the
// running ones, and the main thread (this test's) goes before every waiting one.
TEST(DecodeBudgetTest, DecodesGetRoomInTurnWithTheMainThreadFirst)
{
    graphics::DecodeBudget budget(100);
    std::mutex orderLock;
    std::vector<std::string> order;
    const auto admitted = [&](const char* who) {
        std::lock_guard lock(orderLock);
        order.emplace_back(who);
    };
    std::optional<graphics::DecodeBudget::Reservation> running;
    running.emplace(*budget.reserve(60));
    std::thread large([&] {
        const auto reservation = budget.reserve(90);
        admitted("large");
    });
    waitUntilWaiting(budget, 1);
    std::thread small([&] {
        const auto reservation = budget.reserve(30);
        admitted("small");
    });
    waitUntilWaiting(budget, 2);
    EXPECT_EQ(budget.inUse(), 60);  // the small one fits, but waits its turn
    std::thread finishing([&] {
        waitUntilWaiting(budget, 3);
        running.reset();
    });
    {
        const auto reservation = budget.reserve(50);  // more than fits beside the running one
        admitted("main");
    }
    for (std::thread* t : {&large, &small, &finishing})
        t->join();
    EXPECT_EQ(order, (std::vector<std::string>{"main", "large", "small"}));
    EXPECT_EQ(budget.inUse(), 0);
}

TEST(ImageCodecTest, OversizedHeadersAreRefusedBeforeDecoding)
{
    struct Case {
        const char* what;
        EncodedData data;
    };
    const Case cases[] = {
        {"JPEG side over the limit", jpegClaiming(20000, 100)},
        {"JPEG of 108 megapixels", jpegClaiming(12000, 9000)},
        {"JPEG of 3.6 gigapixels", jpegClaiming(60000, 60000)},
        {"PNG of 10 gigapixels", pngClaiming(100000, 100000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = graphics::decodeImage(c.data);
        const auto thumbnail = graphics::decodeThumbnail(c.data, 200);
        ASSERT_FALSE(image);
        ASSERT_FALSE(thumbnail);
        EXPECT_EQ(image.error().code, base::ErrorCode::TooLarge) << image.error().message;
        EXPECT_EQ(thumbnail.error().code, base::ErrorCode::TooLarge) << thumbnail.error().message;
    }
}

TEST(ImageCodecTest, AFailedDecodeSaysWhy)
{
    testsupport::TemporaryDirectory dir;
    const auto missing = dir.path() / "missing.jpg";
    const auto folder = dir.path() / "folder.jpg";
    std::filesystem::create_directory(folder);
    const auto damaged = dir.path() / "damaged.jpg";
    writeFile(damaged, {0xFF, 0xD8, 0xFF, 0xC0, 0, 2, 1, 2, 3, 4});  // a JPEG's start, then nothing usable
    const auto text = dir.path() / "notes.png";
    writeFile(text, {'n', 'o', 't', 'e', 's', '\n'});
    const auto huge = dir.path() / "huge.jpg";
    writeFile(huge, jpegClaiming(60000, 60000));

    struct Case {
        const char* what;
        std::filesystem::path file;
        base::ErrorCode code;
    };
    const Case cases[] = {
        {"no file", missing, base::ErrorCode::NotFound},
        {"a folder in its place", folder, base::ErrorCode::Unreadable},
        {"a damaged header", damaged, base::ErrorCode::Corrupt},
        {"no image format", text, base::ErrorCode::Unsupported},
        {"beyond the limits", huge, base::ErrorCode::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = graphics::decodeImage(c.file);
        const auto thumbnail = graphics::decodeThumbnail(c.file, 100);
        ASSERT_FALSE(image);
        ASSERT_FALSE(thumbnail);
        EXPECT_EQ(image.error().code, c.code) << image.error().message;
        EXPECT_EQ(thumbnail.error().code, c.code) << thumbnail.error().message;
        EXPECT_NE(image.error().message.find(c.file.string()), std::string::npos) << image.error().message;
        if (c.code != base::ErrorCode::TooLarge) {  // the header itself is fine there
            const auto header = graphics::readImageHeader(c.file);
            ASSERT_FALSE(header);
            EXPECT_EQ(header.error().code, c.code) << header.error().message;
        }
    }
}

TEST(ImageCodecTest, DamagedDataAndBadArgumentsSayWhy)
{
    struct Case {
        const char* what;
        base::Result<std::shared_ptr<Image>> result;
        base::ErrorCode code;
    };
    const Case cases[] = {
        {"bytes of no format", graphics::decodeImage(EncodedData{1, 2, 3, 4}), base::ErrorCode::Unsupported},
        {"no bytes", graphics::decodeImage(EncodedData{}), base::ErrorCode::Unsupported},
        {"a JPEG cut after its start", graphics::decodeImage(EncodedData{0xFF, 0xD8, 0xFF, 0xC0, 0, 2, 1}),
         base::ErrorCode::Corrupt},
        {"a thumbnail below one pixel", graphics::decodeThumbnail(halvesJpeg(40, 20), 0), base::ErrorCode::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.result);
        EXPECT_EQ(c.result.error().code, c.code) << c.result.error().message;
    }
}

TEST(ImageCodecTest, PngRoundTripKeepsPremultipliedPixelsWithinRounding)
{
    const auto bitmap = graphicstest::makeBitmap(32, 8, [](int x, int y) {
        const int alpha = x * 8 + 3;
        return Rgba{alpha * y / 7, alpha / 2, alpha, alpha};
    });
    const auto decoded = graphics::decodeImage(*graphics::encodePNG(*Image::create(bitmap))).value();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(graphicstest::near(graphicstest::pixelAt(*decoded->bitmap(), x, y),
                                           graphicstest::pixelAt(*bitmap, x, y), 1))
                << x << "," << y;
    }
}

TEST(ImageCodecTest, JpegRoundTripStaysWithinItsLoss)
{
    const auto bitmap = graphicstest::makeBitmap(64, 64, [](int x, int y) { return Rgba{x * 4, y * 4, 200, 255}; });
    const auto encoded = graphics::encodeJPEG(*Image::create(bitmap), 0.9);
    ASSERT_TRUE(encoded);
    const auto decoded = graphics::decodeImage(*encoded).value();
    for (int y = 0; y < 64; y += 7) {
        for (int x = 0; x < 64; x += 7)
            EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*decoded->bitmap(), x, y),
                                           graphicstest::pixelAt(*bitmap, x, y), 8))
                << x << "," << y;
    }
    // Lower quality, smaller file.
    EXPECT_LT(graphics::encodeJPEG(*Image::create(bitmap), 0.1)->size(), encoded->size());
}

TEST(ImageCodecTest, EncodingAppliesTheOrientation)
{
    const auto stored = graphicstest::letterBitmap("abc/def");
    for (const auto& c : graphicstest::kUprightLetters) {
        SCOPED_TRACE(c.upright);
        const auto decoded =
            graphics::decodeImage(*graphics::encodePNG(*Image::create(stored, 1.0, c.orientation))).value();
        EXPECT_EQ(decoded->orientation(), Orientation::Up);
        EXPECT_EQ(graphicstest::lettersOf(*decoded->bitmap()), c.upright);
    }
}

// Each letter a block of 13 x 13 pixels, so that the sides are odd and the chroma's
// halving does not blur the block's middle.
TEST(ImageCodecTest, JpegIsWrittenUprightInEachOrientation)
{
    constexpr int kBlock = 13;
    const std::string stored[] = {"abc", "def"};
    const auto bitmap = graphicstest::makeBitmap(3 * kBlock, 2 * kBlock, [&](int x, int y) {
        return graphicstest::letterColour(stored[std::size_t(y / kBlock)][std::size_t(x / kBlock)]);
    });
    for (const auto& c : graphicstest::kUprightLetters) {
        SCOPED_TRACE(c.upright);
        const auto decoded = graphics::decodeImage(*graphics::encodeJPEG(*Image::create(bitmap, 1.0, c.orientation), 1.0));
        ASSERT_TRUE(decoded) << decoded.error().message;
        const graphics::Bitmap& pixels = *(*decoded)->bitmap();
        std::string letters;
        for (int y = kBlock / 2; y < pixels.height(); y += kBlock) {
            if (!letters.empty())
                letters += '/';
            for (int x = kBlock / 2; x < pixels.width(); x += kBlock) {
                char found = '?';
                for (char letter : std::string("abcdef")) {
                    if (graphicstest::near(graphicstest::pixelAt(pixels, x, y), graphicstest::letterColour(letter), 24))
                        found = letter;
                }
                letters += found;
            }
        }
        EXPECT_EQ(letters, c.upright);
    }
}

// Noise at the best quality writes far more than the encoder's first output buffer holds.
TEST(ImageCodecTest, AJpegOfManyMegabytesIsWrittenWhole)
{
    const auto noise = graphicstest::makeBitmap(900, 700, [](int x, int y) {
        const unsigned h = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
        return Rgba{int(h & 0xFF), int((h >> 8) & 0xFF), int((h >> 16) & 0xFF), 255};
    });
    const auto jpeg = graphics::encodeJPEG(*Image::create(noise), 1.0);
    ASSERT_TRUE(jpeg) << jpeg.error().message;
    EXPECT_GT(jpeg->size(), std::size_t(1) << 20);
    // A decode refuses data that ends before its picture does.
    const auto decoded = graphics::decodeImage(*jpeg);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ((*decoded)->bitmap()->width(), 900);
    EXPECT_EQ((*decoded)->bitmap()->height(), 700);
}

// What the export's peers are compared by: a baseline JPEG with halved chroma both ways.
TEST(ImageCodecTest, JpegIsBaselineWithChromaHalvedBothWays)
{
    const auto jpeg = *graphics::encodeJPEG(*graphicstest::solidImage(33, 17, {10, 120, 230, 255}), 0.9);
    const std::uint8_t startOfFrame[] = {0xFF, 0xC0};
    const auto frame = std::search(jpeg.begin(), jpeg.end(), std::begin(startOfFrame), std::end(startOfFrame));
    ASSERT_GT(std::distance(frame, jpeg.end()), 19);
    // Length, precision, height, width, three components of (id, sampling, table).
    EXPECT_EQ((frame[5] << 8) | frame[6], 17);
    EXPECT_EQ((frame[7] << 8) | frame[8], 33);
    EXPECT_EQ(frame[9], 3);
    EXPECT_EQ(frame[11], 0x22);
    EXPECT_EQ(frame[14], 0x11);
    EXPECT_EQ(frame[17], 0x11);
}

TEST(ImageCodecTest, JpegLaysTranslucentPixelsOverBlack)
{
    const auto decoded =
        graphics::decodeImage(*graphics::encodeJPEG(*graphicstest::solidImage(16, 16, {100, 50, 0, 128}), 1.0)).value();
    EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*decoded->bitmap(), 8, 8), {100, 50, 0, 255}, 4));
}

TEST(ImageCodecTest, EncodingAnImageWithoutBitmapIsInvalid)
{
    const auto image = Image::createWithoutBitmap({10, 10});
    const auto jpeg = graphics::encodeJPEG(*image, 0.5);
    const auto png = graphics::encodePNG(*image);
    ASSERT_FALSE(jpeg);
    ASSERT_FALSE(png);
    EXPECT_EQ(jpeg.error().code, base::ErrorCode::Invalid);
    EXPECT_EQ(png.error().code, base::ErrorCode::Invalid);
}

}  // namespace

namespace {

// A small picture of the format, written by Qt's writers (GIF has none).
EncodedData sampleOf(std::string_view format)
{
    if (format == "gif")
        return whiteGif(4, 3, 4 * 3);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray name(format.data(), qsizetype(format.size()));
    if (!QImageWriter(&buffer, name).write(image))
        ADD_FAILURE() << "no sample of " << format;
    return EncodedData(bytes.begin(), bytes.end());
}

}  // namespace

// The list claims a type only when a file of it decodes.
TEST(ImageCodecTest, EveryListedPictureTypeDecodes)
{
    for (const graphics::PictureType& type : graphics::readablePictureTypes()) {
        SCOPED_TRACE(std::string(type.format));
        const auto image = graphics::decodeImage(sampleOf(type.format));
        ASSERT_TRUE(image) << image.error().message;
        EXPECT_EQ((*image)->size(), base::Size(4, 3));
        EXPECT_EQ(graphicstest::pixelAt(*(*image)->bitmap(), 1, 1), (Rgba{255, 255, 255, 255}));
    }
}

// libjpeg here decodes 8-bit samples only: a 12-bit JPEG is a type Kadrix does not
// read, said so the same way by its header and by every decode.
TEST(ImageCodecTest, AJpegOf12BitSamplesIsNoTypeKadrixReads)
{
    const EncodedData deep = withSampleBits(halvesJpeg(32, 16), 12);
    testsupport::TemporaryDirectory dir;
    const auto file = dir.path() / "deep.jpg";
    writeFile(file, deep);
    std::vector<base::Error> errors;
    const auto collect = [&](const auto& result) {
        ASSERT_FALSE(result);
        errors.push_back(result.error());
    };
    collect(graphics::readDecodableImageHeader(file));
    collect(graphics::readImageHeader(deep));
    collect(graphics::decodeImage(file));
    collect(graphics::decodeThumbnail(file, 8));
    for (const base::Error& error : errors) {
        EXPECT_EQ(error.code, base::ErrorCode::Unsupported) << error.message;
        EXPECT_NE(error.message.find("a JPEG of 12-bit samples"), std::string::npos) << error.message;
    }
}
