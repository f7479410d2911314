#pragma once

#include <filesystem>

#include "base/Result.h"
#include "photos/AssetRecord.h"

namespace photos {

// Photos by their extension, of the picture types Kadrix reads (graphics/PictureTypes.h);
// videos: MOV, MP4, M4V.
// Anything else is no media the library lists.
MediaType mediaTypeOfFile(const std::filesystem::path& file);

// The file's size and time into the record (size, file time, modification date).
bool readFileStamp(const std::filesystem::path& file, AssetRecord& record);

// The media type, pixel size, orientation and duration into the record.
// Unsupported for a file of no listed type; the decoder's cause for a photo
// whose header cannot be read.
base::Result<void> readMediaProperties(const std::filesystem::path& file, AssetRecord& record);

}  // namespace photos
