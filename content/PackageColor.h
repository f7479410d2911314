#pragma once

#include <string>

#include "base/Color.h"

namespace content {

// A package colour given as six hexadecimal digits ("161f24"), at alpha 1.
// Digits that cannot be read give black, as the phone's hex-colour category does.
base::Color packageColor(const std::string& hex);

}  // namespace content
