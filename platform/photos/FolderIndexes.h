#pragma once

#include <filesystem>
#include <memory>

#include "base/Result.h"
#include "photos/Index.h"

namespace photos {

// One index per library that has stood in the library's folder: the first at
// `mainFile`, and "<stem>.<n><extension>" beside it for each folder of other
// photos put in its place since. Each keeps its library's rows whole while
// another folder stands there, and is opened again once its folder is back.
//
// Opens the index of the folder in `root` now (see LibraryScan::presenceOf):
// the one it was last listed in, else one whose files it holds, else one that
// holds no photos yet. A folder that is away keeps the main index; a folder of
// other photos gets a new one. Call it with the library's turn held.
base::Result<std::unique_ptr<Index>> openIndexOfFolder(const std::filesystem::path& root,
                                                       const std::filesystem::path& mainFile);

}  // namespace photos
