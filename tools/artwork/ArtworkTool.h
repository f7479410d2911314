#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <QImage>
#include <QSize>

#include "artwork/PackageArchive.h"

namespace artwork {

// A named bundle image drawn at @1x, @2x and @3x for its size in points, as the
// named-image lookup finds them. The renderer gets the pixel size and the scale.
void writeScaledVariants(const std::filesystem::path& bundle, const std::string& name, QSize points,
                         const std::function<QImage(QSize pixels, double scale)>& render);

// The file name at the end of an item's path in the Documents folder.
std::string fileNameOf(const std::string& path);

// One generator program. Run as "<tool> bundle <bundle folder>" it writes its
// built-in artwork into the bundle; as "<tool> archive <identifier> <zip>" it
// writes the archive of that hosted package, or fails for an unknown identifier.
struct ArtworkTool {
    std::function<void(const std::filesystem::path& bundle)> writeBundle;
    std::function<bool(const std::string& identifier, PackageArchive& archive)> writeArchive;
};

int runArtworkTool(int argc, char** argv, const ArtworkTool& tool);

}  // namespace artwork
