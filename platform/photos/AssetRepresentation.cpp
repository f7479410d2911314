#include "photos/AssetRepresentation.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "device/Device.h"
#include "graphics/Metadata.h"
#include "photos/AssetPicture.h"
#include "photos/MetadataKeys.h"
#include "photos/Store.h"

namespace photos {
namespace {

// The screen in pixels, its longer side first.
std::pair<double, double> screenPixels()
{
    const auto screen = device::current().screen.value_or(device::Screen{{375, 667}, 2});
    const double a = screen.bounds.width * screen.scale, b = screen.bounds.height * screen.scale;
    return {std::max(a, b), std::min(a, b)};
}

}  // namespace

AssetRepresentation::AssetRepresentation(std::shared_ptr<const Store> store, AssetRecord record)
    : store_(std::move(store)), record_(std::move(record))
{
}

base::Value::Dictionary AssetRepresentation::metadata() const
{
    base::Value::Dictionary metadata{{kImagePropertyPixelWidth, record_.pixelWidth},
                                     {kImagePropertyPixelHeight, record_.pixelHeight},
                                     {kImagePropertyOrientation, record_.orientation}};
    if (record_.mediaType == MediaType::Image) {
        const auto fields = graphics::readImageMetadata(store_->fileOf(record_));
        if (fields.ok() && fields->gps)
            metadata[kImagePropertyGPSDictionary] = *fields->gps;
    }
    if (!record_.adjustmentData.empty())
        metadata[kAdjustmentXMPKey] = record_.adjustmentData;
    return metadata;
}

base::Size AssetRepresentation::dimensions() const
{
    return {double(record_.pixelWidth), double(record_.pixelHeight)};
}

std::size_t AssetRepresentation::getBytes(std::uint8_t* buffer, std::int64_t offset, std::size_t length,
                                          Error* error) const
{
    const auto fail = [&](const std::string& reason) {
        if (error)
            *error = makeError(ErrorCode::NotFound, "Cannot read " + record_.path + ": " + reason);
        return std::size_t(0);
    };
    if (offset < 0)
        return fail("negative offset");
    const int fd = ::open(store_->fileOf(record_).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(std::strerror(errno));
    ssize_t got = 0;
    do {
        got = ::pread(fd, buffer, length, off_t(offset));
    } while (got < 0 && errno == EINTR);
    const int reason = errno;
    ::close(fd);
    return got < 0 ? fail(std::strerror(reason)) : std::size_t(got);
}

std::shared_ptr<graphics::Image> AssetRepresentation::fullScreenImage() const
{
    const auto [longer, shorter] = screenPixels();
    return loadPicture(*store_, record_, [longer = longer, shorter = shorter](int width, int height) {
        const double factor = std::min({1.0, longer / std::max(width, height), shorter / std::min(width, height)});
        return int(std::lround(std::max(width, height) * factor));
    }).valueOr(nullptr);
}

std::shared_ptr<graphics::Image> AssetRepresentation::fullResolutionImage() const
{
    return loadStoredBitmap(*store_, record_).valueOr(nullptr);
}

}  // namespace photos
