#pragma once

#include <cstdint>
#include <string>

#include "photos/AssetURL.h"
#include "photos/Types.h"

namespace photos {

// What the index keeps for one photo or video file under the library root.
struct AssetRecord {
    std::int64_t id = 0;
    std::string uuid;
    std::string path;  // relative to the root, '/'-separated
    MediaType mediaType = MediaType::Unknown;
    int pixelWidth = 0;  // as stored, before the orientation
    int pixelHeight = 0;
    int orientation = 1;  // EXIF numbering
    double duration = 0;  // seconds, for videos
    double creationDate = 0;  // seconds since 1970
    double modificationDate = 0;
    std::int64_t fileSize = 0;
    std::int64_t fileModified = 0;  // the file's own time, nanoseconds, to notice changes
    std::string adjustmentData;  // stored edits (serialised XMP); empty without edits
    bool cloudOnly = false;
    bool createdByApp = false;

    // "<UUID>/L0/001"
    std::string localIdentifier() const;
    // Upper case, as the assets library writes it: "JPG", "PNG", "MOV".
    std::string fileExtension() const;
    AssetURL assetURL() const;
    // The folder directly under the root that holds the file; empty at the root.
    std::string topFolder() const;
    // Pixel size with the orientation applied.
    int uprightWidth() const;
    int uprightHeight() const;
    // The same file as it was, with the same edits: a picture made from one shows the other.
    bool sameFileAndEdits(const AssetRecord& other) const
    {
        return fileSize == other.fileSize && fileModified == other.fileModified &&
               adjustmentData == other.adjustmentData;
    }
};

// The file's extension without the dot, upper case.
std::string upperCaseExtension(const std::string& path);

// The uuid inside a local identifier of the given kind suffix ("/L0/001"); empty
// for another form.
std::string uuidOfLocalIdentifier(const std::string& identifier, const std::string& suffix);

inline constexpr const char* kAssetIdentifierSuffix = "/L0/001";

}  // namespace photos
