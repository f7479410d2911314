#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "base/Log.h"
#include "graphics/ImageCodec.h"
#include "graphics/Metadata.h"
#include "support/TemporaryDirectory.h"
#include "GraphicsTestSupport.h"

using graphics::EncodedData;
using graphics::Image;
using graphics::Orientation;
using graphicstest::Rgba;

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

TEST(ImageCodecTest, DecodeCarriesTheExifOrientationAndKeepsTheBitmapAsStored)
{
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        const EncodedData jpeg = halvesJpeg(40, 20, exif);
        const auto image = graphics::decodeImage(jpeg);
        ASSERT_NE(image, nullptr);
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
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));

    const auto image = graphics::decodeImage(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->orientation(), Orientation::Right);
    EXPECT_EQ(graphics::decodeThumbnail(file, 10)->size(), base::Size(5, 10));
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
        const auto thumbnail = graphics::decodeThumbnail(halvesJpeg(400, 200, c.exif), 100);
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->orientation(), Orientation::Up);
        EXPECT_EQ(thumbnail->size(), c.size);
        EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*thumbnail->bitmap(), 25, 10), c.top, 40));
        EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*thumbnail->bitmap(), 25, 90), c.bottom, 40));
    }
}

TEST(ImageCodecTest, ThumbnailNeverEnlarges)
{
    EXPECT_EQ(graphics::decodeThumbnail(halvesJpeg(40, 20), 100)->size(), base::Size(40, 20));
}

long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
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
    // Writing 5 resets the peak resident size of the process (Linux 4.0 and later).
    if (!(std::ofstream("/proc/self/clear_refs") << "5"))
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    const long before = statusKilobytes("VmRSS");

    const auto thumbnail = graphics::decodeThumbnail(jpeg, 200);

    const long peakGrowth = statusKilobytes("VmHWM") - before;
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->size(), base::Size(200, 150));
    const long wholeDecode = long(kWidth) * kHeight * 4 / 1024;
    EXPECT_LT(peakGrowth, wholeDecode / 8) << "peak grew by " << peakGrowth << " kB";
}

void writeBigEndian(EncodedData& data, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data[at + std::size_t(i)] = std::uint8_t(value >> (8 * (bytes - 1 - i)));
}

// A real small JPEG whose frame header claims another size.
EncodedData jpegClaiming(std::uint32_t width, std::uint32_t height)
{
    EncodedData jpeg = halvesJpeg(16, 16);
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // baseline frame: length, precision, height, width
            writeBigEndian(jpeg, i + 5, height, 2);
            writeBigEndian(jpeg, i + 7, width, 2);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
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
        base::LogCapture log;
        EXPECT_EQ(graphics::decodeImage(c.data), nullptr);
        EXPECT_EQ(graphics::decodeThumbnail(c.data, 200), nullptr);
        EXPECT_TRUE(log.contains("is beyond the limits"));
        EXPECT_FALSE(log.contains("Could not decode"));
    }
}

TEST(ImageCodecTest, DamagedDataGivesNoImageAndALogLine)
{
    base::LogCapture log;
    EXPECT_EQ(graphics::decodeImage(EncodedData{1, 2, 3, 4}), nullptr);
    EXPECT_EQ(graphics::decodeImage(EncodedData{}), nullptr);
    EXPECT_EQ(graphics::decodeThumbnail(halvesJpeg(40, 20), 0), nullptr);
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST(ImageCodecTest, PngRoundTripKeepsPremultipliedPixelsWithinRounding)
{
    const auto bitmap = graphicstest::makeBitmap(32, 8, [](int x, int y) {
        const int alpha = x * 8 + 3;
        return Rgba{alpha * y / 7, alpha / 2, alpha, alpha};
    });
    const auto decoded = graphics::decodeImage(*graphics::encodePNG(*Image::create(bitmap)));
    ASSERT_NE(decoded, nullptr);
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
    const auto decoded = graphics::decodeImage(*encoded);
    ASSERT_NE(decoded, nullptr);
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
        const auto decoded = graphics::decodeImage(*graphics::encodePNG(*Image::create(stored, 1.0, c.orientation)));
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->orientation(), Orientation::Up);
        EXPECT_EQ(graphicstest::lettersOf(*decoded->bitmap()), c.upright);
    }
}

TEST(ImageCodecTest, JpegLaysTranslucentPixelsOverBlack)
{
    const auto decoded =
        graphics::decodeImage(*graphics::encodeJPEG(*graphicstest::solidImage(16, 16, {100, 50, 0, 128}), 1.0));
    EXPECT_TRUE(graphicstest::near(graphicstest::pixelAt(*decoded->bitmap(), 8, 8), {100, 50, 0, 255}, 4));
}

TEST(ImageCodecTest, EncodingAnImageWithoutBitmapFails)
{
    base::LogCapture log;
    const auto image = Image::createWithoutBitmap({10, 10});
    EXPECT_FALSE(graphics::encodeJPEG(*image, 0.5));
    EXPECT_FALSE(graphics::encodePNG(*image));
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
