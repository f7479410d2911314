#pragma once

#include <cstdint>
#include <string>

namespace photos {

// Folder albums are the folders directly under the root ("Kadrix" is the folder
// "Kadrix"); shared albums exist in the index only.
enum class AlbumKind { Folder = 0, Shared = 1 };

struct AlbumRecord {
    std::int64_t id = 0;
    std::string uuid;
    std::string title;  // for a folder album, the folder's name
    AlbumKind kind = AlbumKind::Folder;
    double creationDate = 0;

    // "<UUID>/L0/040"
    std::string localIdentifier() const { return uuid + kAlbumIdentifierSuffix; }

    static constexpr const char* kAlbumIdentifierSuffix = "/L0/040";
};

}  // namespace photos
