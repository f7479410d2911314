#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace photos {

// Why a write of that many bytes into the folder failed, in the user's words, as
// the folder and its disk are now: the folder is gone, cannot be written, or its
// disk is full. Empty when none of these holds.
std::string writeFailureReason(const std::filesystem::path& folder, std::uintmax_t bytes);

// "The folder ... cannot be found.": also for a folder that is away, whatever stands in its place.
std::string folderNotFoundReason(const std::filesystem::path& folder);

}  // namespace photos
