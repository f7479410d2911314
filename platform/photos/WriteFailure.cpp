#include "photos/WriteFailure.h"

#include <unistd.h>

#include "base/Format.h"

namespace photos {

std::string writeFailureReason(const std::filesystem::path& folder, std::uintmax_t bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return folderNotFoundReason(folder);
    if (::access(folder.c_str(), W_OK) != 0)
        return base::format("The folder %@ cannot be written.", folder.string());
    const auto space = std::filesystem::space(folder, ec);
    if (!ec && space.available < bytes)
        return "The disk is full.";
    return {};
}

std::string folderNotFoundReason(const std::filesystem::path& folder)
{
    return base::format("The folder %@ cannot be found.", folder.string());
}

}  // namespace photos
