/*
 * Reads a 17-point colour cube file named by a filter and applies it to an image through a Core
 * Image "CIColorCube" filter. filterImage passes the filter's path to filterForLutAtPath, which
 * loads the bytes through readCubeData and sets them with the cube dimension. The result then goes
 * to filterImageWithCIFilter, and no state is kept between calls.
 */
#include "effects/KXImageFilterManager.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "base/Log.h"
#include "common/ImageUtilities.h"
#include "content/Filter.h"
#include "coreimage/Filter.h"

namespace {

// The file is outside input: its length is checked before a byte is read.
std::optional<coreimage::FilterValue::Data> readCubeData(const std::string& path)
{
    std::error_code error;
    // The error_code form reports a missing or unreadable file through `error` instead of
    // throwing.
    const auto length = std::filesystem::file_size(path, error);
    if (error) {
        base::log("KXImageFilterManager: no colour cube at \"%@\": %@", path, error.message());
        return std::nullopt;
    }
    // Only the exact size passes: 17 × 17 × 17 = 4913 entries of 16 bytes, so 78,608 bytes. A
    // shorter or longer file is refused before any buffer is made.
    if (length != KXImageFilterManager::cubeDataLength) {
        base::log("KXImageFilterManager: the colour cube \"%@\" holds %llu bytes where %d points need %zu", path,
                  static_cast<unsigned long long>(length), KXImageFilterManager::cubeDimension,
                  KXImageFilterManager::cubeDataLength);
        return std::nullopt;
    }
    coreimage::FilterValue::Data data(KXImageFilterManager::cubeDataLength);
    std::ifstream file(path, std::ios::binary);
    // Checked again after the size test, since the file can change or fail between the two steps.
    if (!file.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()))) {
        base::log("KXImageFilterManager: the colour cube \"%@\" could not be read", path);
        return std::nullopt;
    }
    return data;
}

}  // namespace

std::shared_ptr<graphics::Image> KXImageFilterManager::filterImage(const std::shared_ptr<graphics::Image>& image,
                                                                   const std::shared_ptr<Filter>& filter)
{
    return filterImage(image, filter, 1.0f);
}

std::shared_ptr<graphics::Image> KXImageFilterManager::filterImage(const std::shared_ptr<graphics::Image>& image,
                                                                   const std::shared_ptr<Filter>& filter, float)
{
    if (!filter)
        return image;
    return filterImageWithCIFilter(image, filterForLutAtPath(filter->filterPath()));
}

std::shared_ptr<coreimage::Filter> KXImageFilterManager::filterForLutAtPath(const std::string& path)
{
    auto data = readCubeData(path);
    if (!data)
        return nullptr;
    auto filter = coreimage::Filter::named("CIColorCube").value();
    filter->setValue("inputCubeDimension", cubeDimension);
    filter->setValue("inputCubeData", std::move(*data));
    return filter;
}

std::shared_ptr<graphics::Image> KXImageFilterManager::filterImageWithCIFilter(
    const std::shared_ptr<graphics::Image>& image, const std::shared_ptr<coreimage::Filter>& filter)
{
    return ImageUtilities::applyCIFilter(filter, image);
}
