#pragma once

#include <filesystem>

namespace photos {

// The folder the photo library lives in: $KADRIX_PICTURES_DIR, else the
// configuration value "PicturesDirectory", else the desktop's Pictures folder
// (`xdg-user-dir PICTURES`), else ~/Pictures. Not made here: see Store::open.
std::filesystem::path libraryRootDirectory();

// One spelling per folder: absolute, symbolic links resolved (a link to a folder
// that is away too), no trailing separator.
std::filesystem::path normalisedRoot(const std::filesystem::path& root);

// Where the index of a library kept in `root` lives: one file per root in the
// data folder, so moving the library never mixes two libraries' identifiers.
std::filesystem::path indexFileForRoot(const std::filesystem::path& root);

}  // namespace photos
