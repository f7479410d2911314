#include "photos/MediaFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <sys/stat.h>

#include "graphics/ImageCodec.h"
#include "graphics/PictureTypes.h"
#include "photos/VideoInspector.h"

namespace photos {
namespace {

constexpr std::array<std::string_view, 3> kVideoExtensions{"mov", "mp4", "m4v"};

std::string lowerExtension(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

bool isVideoExtension(const std::string& extension)
{
    return std::find(kVideoExtensions.begin(), kVideoExtensions.end(), extension) != kVideoExtensions.end();
}

void readVideoProperties(const std::filesystem::path& file, AssetRecord& record)
{
    const auto inspector = VideoInspector::installed();
    const auto info = inspector ? inspector->inspect(file) : std::nullopt;
    record.pixelWidth = info ? info->pixelWidth : 0;
    record.pixelHeight = info ? info->pixelHeight : 0;
    record.duration = info ? info->duration : 0;
    record.orientation = 1;
}

}  // namespace

MediaType mediaTypeOfFile(const std::filesystem::path& file)
{
    const std::string extension = lowerExtension(file);
    if (graphics::readsExtension(extension))
        return MediaType::Image;
    if (isVideoExtension(extension))
        return MediaType::Video;
    return MediaType::Unknown;
}

bool readFileStamp(const std::filesystem::path& file, AssetRecord& record)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    record.fileSize = info.st_size;
    record.fileModified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    record.modificationDate = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    return true;
}

base::Result<void> readMediaProperties(const std::filesystem::path& file, AssetRecord& record)
{
    record.mediaType = mediaTypeOfFile(file);
    if (record.mediaType == MediaType::Unknown)
        return base::Error::make(base::ErrorCode::Unsupported, "%@ is no photo or video the library lists",
                                 file.string());
    if (record.mediaType == MediaType::Video) {
        readVideoProperties(file, record);
        return {};
    }
    // A photo no decode would accept is no usable photo.
    const auto header = graphics::readDecodableImageHeader(file);
    if (!header)
        return header.error();
    record.pixelWidth = header->pixelWidth;
    record.pixelHeight = header->pixelHeight;
    record.orientation = graphics::exifOrientation(header->orientation);
    record.duration = 0;
    return {};
}

}  // namespace photos
