#include <gtest/gtest.h>

#include "graphics/ImageCodec.h"
#include "graphics/Metadata.h"
#include "support/TemporaryDirectory.h"
#include "GraphicsTestSupport.h"

using base::Value;
using graphics::EncodedData;
using graphics::ImageMetadata;

namespace {

EncodedData plainJpeg()
{
    return *graphics::encodeJPEG(*graphicstest::solidImage(24, 16, {10, 200, 30, 255}), 0.8);
}

// A location at latitude -33.9, longitude 18.4, altitude -5, on 12 March 2015 at 23:30 UTC, heading 123.5,
// moving west at 36 km/h.
Value::Dictionary capeTownGps()
{
    return {
        {"Latitude", 33.9},          {"LatitudeRef", "S"},          {"Longitude", 18.4},
        {"LongitudeRef", "E"},       {"Altitude", 5.0},             {"AltitudeRef", 1},
        {"TimeStamp", "23:30:00.000000"}, {"DateStamp", "2015-03-12"}, {"ImgDirection", 123.5},
        {"ImgDirectionRef", "T"},  {"Speed", 36.0},              {"SpeedRef", "K"},
        {"Track", 270.25},           {"TrackRef", "T"},
    };
}

TEST(MetadataTest, GpsDictionaryRoundTripsThroughAJpeg)
{
    const auto written = graphics::writeImageMetadata(plainJpeg(), {std::nullopt, capeTownGps()});
    ASSERT_TRUE(written);
    const auto read = graphics::readImageMetadata(*written);
    ASSERT_TRUE(read && read->gps);
    const Value::Dictionary& gps = *read->gps;

    for (const char* key : {"Latitude", "Longitude", "Altitude", "ImgDirection", "Speed", "Track"}) {
        ASSERT_TRUE(gps.count(key)) << key;
        EXPECT_NEAR(gps.at(key).toDouble(), capeTownGps().at(key).toDouble(), 1e-6) << key;
    }
    EXPECT_EQ(gps.at("LatitudeRef"), Value("S"));
    EXPECT_EQ(gps.at("LongitudeRef"), Value("E"));
    EXPECT_EQ(gps.at("AltitudeRef").toInteger(), 1);
    EXPECT_EQ(gps.at("ImgDirectionRef"), Value("T"));
    EXPECT_EQ(gps.at("SpeedRef"), Value("K"));
    EXPECT_EQ(gps.at("TrackRef"), Value("T"));
    EXPECT_EQ(gps.at("TimeStamp"), Value("23:30:00.000000"));
    EXPECT_EQ(gps.at("DateStamp"), Value("2015:03:12"));  // as EXIF stores dates
    EXPECT_FALSE(read->orientation);

    // The picture itself is untouched.
    EXPECT_EQ(graphics::decodeImage(*written).value()->pixelWidth(), 24);
}

TEST(MetadataTest, WritingOneFieldKeepsTheOthers)
{
    const auto withGps = graphics::writeImageMetadata(plainJpeg(), {std::nullopt, capeTownGps()});
    const auto withBoth = graphics::writeImageMetadata(*withGps, {6, std::nullopt});
    ASSERT_TRUE(withBoth);
    const auto read = graphics::readImageMetadata(*withBoth);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->orientation, 6);
    ASSERT_TRUE(read->gps);
    EXPECT_EQ(read->gps->at("LatitudeRef"), Value("S"));
}

TEST(MetadataTest, CaptureTimesRoundTripWithTheirFractionAndOffset)
{
    const graphics::ExifDateTime taken{"2015:03:12 23:30:05", "042", "+02:00"};
    const graphics::ExifDateTime stored{"2015:03:12 23:30:06", "", "-05:30"};
    const auto written = graphics::writeImageMetadata(plainJpeg(), {6, std::nullopt, taken, stored});
    ASSERT_TRUE(written) << written.error().message;
    const auto read = graphics::readImageMetadata(*written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->dateTimeOriginal, taken);
    EXPECT_EQ(read->dateTimeDigitized, stored);

    const graphics::ExifDateTime later{"2016:01:01 00:00:00", "", ""};
    const auto rewritten = graphics::writeImageMetadata(*written, {std::nullopt, std::nullopt, later, std::nullopt});
    ASSERT_TRUE(rewritten);
    const auto reread = graphics::readImageMetadata(*rewritten);
    EXPECT_EQ(reread->dateTimeOriginal, later) << "a new moment leaves no fraction or offset of the old one";
    EXPECT_EQ(reread->dateTimeDigitized, stored);
    EXPECT_EQ(reread->orientation, 6);
}

TEST(MetadataTest, AGivenGpsDictionaryReplacesTheOldOne)
{
    const auto first = graphics::writeImageMetadata(plainJpeg(), {std::nullopt, capeTownGps()});
    const auto second = graphics::writeImageMetadata(*first, {std::nullopt, Value::Dictionary{{"Latitude", 1.5}}});
    const auto read = graphics::readImageMetadata(*second);
    ASSERT_TRUE(read && read->gps);
    EXPECT_EQ(read->gps->size(), 1u);
    EXPECT_NEAR(read->gps->at("Latitude").toDouble(), 1.5, 1e-9);
}

TEST(MetadataTest, AJpegWithoutMetadataReadsEmpty)
{
    EXPECT_EQ(graphics::readImageMetadata(plainJpeg()).value(), ImageMetadata{});
}

TEST(MetadataTest, UnwritableValuesAreInvalid)
{
    struct Case {
        const char* what;
        ImageMetadata metadata;
    };
    const Case cases[] = {
        {"negative latitude", {std::nullopt, Value::Dictionary{{"Latitude", -33.9}}}},
        {"time of day", {std::nullopt, Value::Dictionary{{"TimeStamp", "25:00:00"}}}},
        {"date", {std::nullopt, Value::Dictionary{{"DateStamp", "12/03/2015"}}}},
        {"orientation", {9, std::nullopt}},
        {"date and time", {std::nullopt, std::nullopt, graphics::ExifDateTime{"2015-03-12 23:30:05", "", ""}}},
        {"fraction of a second", {std::nullopt, std::nullopt, graphics::ExifDateTime{"2015:03:12 23:30:05", "0.4", ""}}},
        {"offset", {std::nullopt, std::nullopt, std::nullopt, graphics::ExifDateTime{"2015:03:12 23:30:05", "", "02:00"}}},
    };
    const EncodedData jpeg = plainJpeg();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto written = graphics::writeImageMetadata(jpeg, c.metadata);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, base::ErrorCode::Invalid) << written.error().message;
    }
}

TEST(MetadataTest, UnreadableDataSaysWhy)
{
    testsupport::TemporaryDirectory dir;
    const std::string note = "A plain note of some sixty bytes, which no image format claims.";
    const EncodedData text(note.begin(), note.end());
    EncodedData damaged = plainJpeg();
    damaged.resize(40);  // the start of a JPEG and its first segment cut short

    struct Case {
        const char* what;
        base::Result<ImageMetadata> read;
        base::ErrorCode code;
    };
    const Case cases[] = {
        {"no file", graphics::readImageMetadata(dir.path() / "missing.jpg"), base::ErrorCode::NotFound},
        {"no image", graphics::readImageMetadata(text), base::ErrorCode::Unsupported},
        {"a damaged JPEG", graphics::readImageMetadata(damaged), base::ErrorCode::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.read);
        EXPECT_EQ(c.read.error().code, c.code) << c.read.error().message;
    }
    const auto written = graphics::writeImageMetadata(EncodedData{}, {1, std::nullopt});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, base::ErrorCode::Corrupt) << written.error().message;  // nothing to read
}

}  // namespace
