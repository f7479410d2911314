#pragma once

#include <string>
#include <variant>

#include "photos/AssetURL.h"

// The program's handle on one photo of the photo library: on system 8 and later
// the Photos-style local identifier, before 8 the assets-library address. It
// lives in memory only; "no identifier" is an empty std::optional.
using LibraryIdentifier = std::variant<std::string, photos::AssetURL>;
