/*
 * Reads and writes EXIF metadata through Exiv2: the orientation, a GPS block, and the original and
 * digitized date and time. Reading opens the data or file, reads its metadata and turns the EXIF
 * entries into an ImageMetadata. A single table of GPS fields drives both the conversion to
 * dictionary values and the conversion back to EXIF text. Writing reads the existing metadata and
 * overwrites only the fields given, checking each one and throwing UnwritableValue on bad input;
 * Exiv2 then rewrites the image and its bytes are returned. Each entry point first runs
 * prepareExiv2, whose setup happens once per process, and each exception becomes an error code.
 */
#include "graphics/Metadata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>

#include <exiv2/exiv2.hpp>

#include "base/Log.h"

namespace graphics {

namespace {

using Dictionary = base::Value::Dictionary;

const char* const kOrientationKey = "Exif.Image.Orientation";
const char* const kGpsVersionKey = "Exif.GPSInfo.GPSVersionID";
// Exiv2's text form of the four-byte GPS version, written first in every replaced GPS block.
const char* const kGpsVersion = "2 2 0 0";

// How each GPS field is stored in EXIF. It picks the conversion in both directions.
enum class GpsKind { Degrees, Real, Text, Byte, Time, Date };

struct GpsField {
    const char* key;
    const char* exifKey;
    GpsKind kind;
};

// One entry per dictionary key. Reading visits the keys in this order and writing adds them in
// this order; a key not in this table is neither read nor written.
const GpsField kGpsFields[] = {
    {"Latitude", "Exif.GPSInfo.GPSLatitude", GpsKind::Degrees},
    {"LatitudeRef", "Exif.GPSInfo.GPSLatitudeRef", GpsKind::Text},
    {"Longitude", "Exif.GPSInfo.GPSLongitude", GpsKind::Degrees},
    {"LongitudeRef", "Exif.GPSInfo.GPSLongitudeRef", GpsKind::Text},
    {"Altitude", "Exif.GPSInfo.GPSAltitude", GpsKind::Real},
    {"AltitudeRef", "Exif.GPSInfo.GPSAltitudeRef", GpsKind::Byte},
    {"TimeStamp", "Exif.GPSInfo.GPSTimeStamp", GpsKind::Time},
    {"DateStamp", "Exif.GPSInfo.GPSDateStamp", GpsKind::Date},
    {"ImgDirection", "Exif.GPSInfo.GPSImgDirection", GpsKind::Real},
    {"ImgDirectionRef", "Exif.GPSInfo.GPSImgDirectionRef", GpsKind::Text},
    {"Speed", "Exif.GPSInfo.GPSSpeed", GpsKind::Real},
    {"SpeedRef", "Exif.GPSInfo.GPSSpeedRef", GpsKind::Text},
    {"Track", "Exif.GPSInfo.GPSTrack", GpsKind::Real},
    {"TrackRef", "Exif.GPSInfo.GPSTrackRef", GpsKind::Text},
};

// A GPS value that cannot go into the file; it fails the whole write.
struct UnwritableValue {
    std::string reason;
};

void forwardExiv2Message(int, const char* message)
{
    std::string text = message ? message : "";
    // Exiv2's messages end in line breaks, which are stripped so that each message becomes one log
    // line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    base::log("Exiv2: %@", text);
}

void lockXmpToolkit(void*, bool lock)
{
    static std::mutex mutex;
    // Exiv2 calls this with true before using its XMP toolkit and with false after, so one
    // process-wide mutex serialises all such use.
    lock ? mutex.lock() : mutex.unlock();
}

// Exiv2's XMP toolkit is not thread-safe on its own, and its warnings belong in our log.
void prepareExiv2()
{
    static std::once_flag once;
    // call_once lets the first caller set up logging and the XMP lock before any parse, even when
    // several threads arrive at once.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
        Exiv2::LogMsg::setHandler(forwardExiv2Message);
        Exiv2::XmpParser::initialize(lockXmpToolkit, nullptr);
    });
}

std::optional<double> rationalAt(const Exiv2::Exifdatum& datum, long index)
{
    // An index out of range or a zero denominator gives no value, rather than an error or an
    // infinity.
    if (index >= datum.count())
        return std::nullopt;
    const Exiv2::Rational r = datum.toRational(index);
    if (r.second == 0)
        return std::nullopt;
    return double(r.first) / double(r.second);
}

std::optional<base::Value> degreesFromDatum(const Exiv2::Exifdatum& datum)
{
    double degrees = 0;
    double unit = 1;
    // At most three rationals are read: degrees, then minutes and seconds, with the unit dividing
    // by 60 each step. Example: 52/1 30/1 36/1 gives 52 + 0.5 + 0.01 = 52.51.
    for (long i = 0; i < std::min(datum.count(), 3L); ++i, unit /= 60) {
        const auto part = rationalAt(datum, i);
        if (!part)
            return std::nullopt;
        degrees += *part * unit;
    }
    return base::Value(degrees);
}

std::optional<base::Value> timeFromDatum(const Exiv2::Exifdatum& datum)
{
    const auto hours = rationalAt(datum, 0);
    const auto minutes = rationalAt(datum, 1);
    const auto seconds = rationalAt(datum, 2);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    // The seconds are rounded to microseconds and then split into a whole part and a fraction.
    // Example: 14/1 5/1 29/4 gives micros 7250000 and "14:05:07.250000".
    const long long micros = std::llround(*seconds * 1e6);
    return base::Value(base::format("%02d:%02d:%02d.%06d", std::llround(*hours), std::llround(*minutes),
                                    micros / 1000000, micros % 1000000));
}

std::string trimmedText(const Exiv2::Exifdatum& datum)
{
    std::string text = datum.toString();
    // EXIF text may carry trailing NULs or padding spaces. Trimming them makes a field that holds
    // only padding read as empty.
    while (!text.empty() && (text.back() == '\0' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::optional<base::Value> valueFromDatum(const Exiv2::Exifdatum& datum, GpsKind kind)
{
    switch (kind) {
    case GpsKind::Degrees:
        return degreesFromDatum(datum);
    case GpsKind::Real:
        if (const auto v = rationalAt(datum, 0))
            return base::Value(*v);
        return std::nullopt;
    case GpsKind::Byte:
        // Only the first element is read; gpsFromExif has already checked that one exists.
        return base::Value(static_cast<long long>(datum.toLong(0)));
    case GpsKind::Time:
        return timeFromDatum(datum);
    case GpsKind::Text:
    case GpsKind::Date:
        return base::Value(trimmedText(datum));
    }
    return std::nullopt;
}

std::optional<Dictionary> gpsFromExif(const Exiv2::ExifData& exif)
{
    Dictionary gps;
    for (const GpsField& field : kGpsFields) {
        const auto it = exif.findKey(Exiv2::ExifKey(field.exifKey));
        // Missing or empty entries are skipped, and so are values that fail to convert, such as
        // one with a zero denominator, so one bad field does not lose the rest.
        if (it == exif.end() || it->count() == 0)
            continue;
        if (auto value = valueFromDatum(*it, field.kind))
            gps.emplace(field.key, std::move(*value));
    }
    // When no field is usable there is no dictionary at all, not an empty one.
    if (gps.empty())
        return std::nullopt;
    return gps;
}

// The EXIF keys of one moment: its date and time, fraction of a second and offset.
struct DateTimeKeys {
    const char* dateTime;
    const char* subsecond;
    const char* utcOffset;
};
const DateTimeKeys kOriginalKeys{"Exif.Photo.DateTimeOriginal", "Exif.Photo.SubSecTimeOriginal",
                                 "Exif.Photo.OffsetTimeOriginal"};
const DateTimeKeys kDigitizedKeys{"Exif.Photo.DateTimeDigitized", "Exif.Photo.SubSecTimeDigitized",
                                  "Exif.Photo.OffsetTimeDigitized"};

std::string textAt(const Exiv2::ExifData& exif, const char* key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() || it->count() == 0 ? std::string() : trimmedText(*it);
}

std::optional<ExifDateTime> dateTimeFromExif(const Exiv2::ExifData& exif, const DateTimeKeys& keys)
{
    ExifDateTime moment{textAt(exif, keys.dateTime), textAt(exif, keys.subsecond), textAt(exif, keys.utcOffset)};
    // The moment counts as absent when its main date and time is missing, whatever the subsecond
    // and offset hold.
    if (moment.dateTime.empty())
        return std::nullopt;
    return moment;
}

ImageMetadata metadataFromExif(const Exiv2::ExifData& exif)
{
    ImageMetadata metadata;
    const auto orientation = exif.findKey(Exiv2::ExifKey(kOrientationKey));
    // The orientation is read as stored, with no range check; only writing enforces 1 to 8.
    if (orientation != exif.end() && orientation->count() > 0)
        metadata.orientation = int(orientation->toLong(0));
    metadata.gps = gpsFromExif(exif);
    metadata.dateTimeOriginal = dateTimeFromExif(exif, kOriginalKeys);
    metadata.dateTimeDigitized = dateTimeFromExif(exif, kDigitizedKeys);
    return metadata;
}

double magnitude(const base::Value& value, const char* key)
{
    const double v = value.toDouble();
    // Written as thousandths at the finest, in unsigned 32-bit rationals.
    if (!std::isfinite(v) || v < 0 || v * 1000 > std::numeric_limits<std::uint32_t>::max())
        throw UnwritableValue{base::format("%s %@ is not a magnitude", key, value)};
    return v;
}

std::string degreesText(double degrees)
{
    const double whole = std::floor(degrees);
    const double minutes = std::floor((degrees - whole) * 60);
    // Example: 52.51 gives 52 whole degrees and 30.6 minutes, so 30 minutes and 0.6 × 60 = 36
    // seconds, written "52/1 30/1 360000/10000".
    const double seconds = ((degrees - whole) * 60 - minutes) * 60;
    return base::format("%d/1 %d/1 %d/10000", std::llround(whole), std::llround(minutes),
                        std::llround(seconds * 10000));
}

std::string timeText(const std::string& text)
{
    int hours = 0;
    int minutes = 0;
    double seconds = 0;
    char rest = 0;
    // Exactly three fields must convert; a fourth match means text follows the seconds. Seconds
    // below 61 allow for a leap second. Example: "14:05:07.25" becomes "14/1 5/1 7250000/1000000".
    if (std::sscanf(text.c_str(), "%2d:%2d:%lf%c", &hours, &minutes, &seconds, &rest) != 3 || hours < 0
        || hours > 23 || minutes < 0 || minutes > 59 || !(seconds >= 0 && seconds < 61))
        throw UnwritableValue{base::format("TimeStamp \"%@\" is no time of day", text)};
    return base::format("%d/1 %d/1 %d/1000000", hours, minutes, std::llround(seconds * 1e6));
}

// Whether the text matches the pattern, where '9' stands for any digit and '+' for a sign.
bool matchesPattern(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        const bool matches = pattern[i] == '9' ? digit : pattern[i] == '+' ? text[i] == '+' || text[i] == '-'
                                                                            : text[i] == pattern[i];
        if (!matches)
            return false;
    }
    return true;
}

std::string dateText(std::string text)
{
    if (!matchesPattern(text, "9999-99-99") && !matchesPattern(text, "9999:99:99"))
        throw UnwritableValue{base::format("DateStamp \"%@\" is no date", text)};
    // Both accepted forms leave with colons at the two separator positions, as EXIF stores dates.
    text[4] = text[7] = ':';
    return text;
}

std::string exifText(const base::Value& value, const GpsField& field)
{
    switch (field.kind) {
    case GpsKind::Degrees:
        return degreesText(magnitude(value, field.key));
    case GpsKind::Real:
        // Example: 12.3456 becomes llround(12345.6) = 12346, written "12346/1000".
        return base::format("%d/1000", std::llround(magnitude(value, field.key) * 1000));
    case GpsKind::Byte:
        return base::format("%d", value.toInteger());
    case GpsKind::Time:
        return timeText(value.toString());
    case GpsKind::Date:
        return dateText(value.toString());
    case GpsKind::Text:
        // Text fields are written as given, with no check of their letters.
        return value.toString();
    }
    return {};
}

void replaceGps(Exiv2::ExifData& exif, const Dictionary& gps)
{
    // Every existing GPSInfo entry is removed first, so fields missing from the dictionary do not
    // survive. erase returns the following iterator, which keeps the loop valid.
    for (auto it = exif.begin(); it != exif.end();)
        it = it->groupName() == "GPSInfo" ? exif.erase(it) : std::next(it);
    exif[kGpsVersionKey] = std::string(kGpsVersion);
    for (const GpsField& field : kGpsFields) {
        const auto value = gps.find(field.key);
        if (value != gps.end())
            exif[field.exifKey] = exifText(value->second, field);
    }
}

void writeDateTime(Exiv2::ExifData& exif, const ExifDateTime& moment, const DateTimeKeys& keys)
{
    // An empty subsecond passes, since all_of holds when there are no characters.
    const bool subsecondDigits = std::all_of(moment.subsecond.begin(), moment.subsecond.end(),
                                             [](char c) { return c >= '0' && c <= '9'; });
    if (!matchesPattern(moment.dateTime, "9999:99:99 99:99:99") || !subsecondDigits
        || !(moment.utcOffset.empty() || matchesPattern(moment.utcOffset, "+99:99")))
        throw UnwritableValue{base::format("\"%@\" \"%@\" \"%@\" is no EXIF date and time", moment.dateTime,
                                           moment.subsecond, moment.utcOffset)};
    exif[keys.dateTime] = moment.dateTime;
    const auto writeOrErase = [&exif](const char* key, const std::string& text) {
        if (!text.empty())
            exif[key] = text;
        else if (const auto it = exif.findKey(Exiv2::ExifKey(key)); it != exif.end())
            exif.erase(it);
    };
    // An empty subsecond or offset removes any stored one, so an old value cannot stay paired with
    // the new date and time.
    writeOrErase(keys.subsecond, moment.subsecond);
    writeOrErase(keys.utcOffset, moment.utcOffset);
}

void writeOrientation(Exiv2::ExifData& exif, int orientation)
{
    if (orientation < 1 || orientation > 8)
        throw UnwritableValue{base::format("orientation %d is no EXIF orientation", orientation)};
    // Stored as a 16-bit value, the EXIF SHORT type of this tag.
    exif[kOrientationKey] = std::uint16_t(orientation);
}

EncodedData contentsOf(Exiv2::BasicIo& io)
{
    // After writeMetadata the rewritten image sits in the io, so it is read whole from its start.
    io.open();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf buffer = io.read(long(io.size()));
    io.close();
    return EncodedData(buffer.pData_, buffer.pData_ + buffer.size_);
}

// Exiv2 reports a missing file, an unknown format and damaged data alike by
// exception; its error codes tell them apart.
base::ErrorCode codeOf(const Exiv2::Error& error)
{
    switch (error.code()) {
    case Exiv2::kerDataSourceOpenFailed:
    case Exiv2::kerFileOpenFailed:
        return base::ErrorCode::Unreadable;
    case Exiv2::kerFileContainsUnknownImageType:
    case Exiv2::kerMemoryContainsUnknownImageType:
    case Exiv2::kerUnsupportedImageType:
    case Exiv2::kerWritingImageFormatUnsupported:
        return base::ErrorCode::Unsupported;
    default:
        return base::ErrorCode::Corrupt;
    }
}

template <class Open>
base::Result<ImageMetadata> readWith(Open&& open, const std::string& what)
{
    prepareExiv2();
    // Exiv2 errors keep their mapped code. Any other exception, or anything thrown that is not an
    // exception, counts as Corrupt.
    try {
        auto image = open();
        image->readMetadata();
        return metadataFromExif(image->exifData());
    } catch (const Exiv2::Error& error) {
        return base::Error::make(codeOf(error), "Could not read the metadata of %@: %s", what, error.what());
    } catch (const std::exception& error) {
        return base::Error::make(base::ErrorCode::Corrupt, "Could not read the metadata of %@: %s", what,
                                 error.what());
    } catch (...) {
        return base::Error::make(base::ErrorCode::Corrupt, "Could not read the metadata of %@", what);
    }
}

}  // namespace

base::Result<ImageMetadata> readImageMetadata(const EncodedData& data)
{
    return readWith([&] { return Exiv2::ImageFactory::open(data.data(), long(data.size())); },
                    base::format("data of %d bytes", data.size()));
}

base::Result<ImageMetadata> readImageMetadata(const std::filesystem::path& file)
{
    std::error_code ec;
    // The error_code overload keeps a filesystem error from throwing; such an error also answers
    // NotFound.
    if (!std::filesystem::exists(file, ec))
        return base::Error::make(base::ErrorCode::NotFound, "There is no image file %@", file.string());
    return readWith([&] { return Exiv2::ImageFactory::open(file.string()); }, file.string());
}

base::Result<EncodedData> writeImageMetadata(const EncodedData& data, const ImageMetadata& metadata)
{
    prepareExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(data.data(), long(data.size()));
        image->readMetadata();
        Exiv2::ExifData& exif = image->exifData();
        // Only the fields that are set are written; the rest of the metadata stays as it was read.
        if (metadata.orientation)
            writeOrientation(exif, *metadata.orientation);
        if (metadata.gps)
            replaceGps(exif, *metadata.gps);
        if (metadata.dateTimeOriginal)
            writeDateTime(exif, *metadata.dateTimeOriginal, kOriginalKeys);
        if (metadata.dateTimeDigitized)
            writeDateTime(exif, *metadata.dateTimeDigitized, kDigitizedKeys);
        image->writeMetadata();
        return contentsOf(image->io());
    } catch (const UnwritableValue& error) {
        // Values that fail their checks come back as Invalid. Every check runs before
        // writeMetadata.
        return base::Error::make(base::ErrorCode::Invalid, "Could not write the metadata: %@", error.reason);
    } catch (const Exiv2::Error& error) {
        return base::Error::make(codeOf(error), "Could not write the metadata: %s", error.what());
    } catch (const std::exception& error) {
        return base::Error::make(base::ErrorCode::Corrupt, "Could not write the metadata: %s", error.what());
    } catch (...) {
        return base::Error{base::ErrorCode::Corrupt, "Could not write the metadata"};
    }
}

}  // namespace graphics
