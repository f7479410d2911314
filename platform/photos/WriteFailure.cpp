#include "photos/WriteFailure.h"

#include <sys/resource.h>
#include <unistd.h>

#include "base/Format.h"

namespace photos {
namespace {

// A write past the process's file-size limit fails as one on a full disk does.
bool pastFileSizeLimit(std::uintmax_t bytes)
{
    rlimit limit{};
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < bytes;
}

}  // namespace

std::string writeFailureReason(const std::filesystem::path& folder, std::uintmax_t bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return folderNotFoundReason(folder);
    if (::access(folder.c_str(), W_OK) != 0)
        return base::format("The folder %@ cannot be written.", folder.string());
    const auto space = std::filesystem::space(folder, ec);
    if ((!ec && space.available < bytes) || pastFileSizeLimit(bytes))
        return "The disk is full.";
    return {};
}

std::string folderNotFoundReason(const std::filesystem::path& folder)
{
    return base::format("The folder %@ cannot be found.", folder.string());
}

}  // namespace photos
