#pragma once

#include <string>

#include <QFont>

namespace artwork {

// A font of the program's font map by its catalogue name ("Lobster 1.3"), at a
// pixel size. Stops the generator when the font is not installed, so that no
// artwork is ever made with a stand-in face.
QFont catalogueFont(const std::string& name, double pixelSize);

}  // namespace artwork
