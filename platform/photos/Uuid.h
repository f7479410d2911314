#pragma once

#include <string>

namespace photos {

// A new random identifier in the phone's form: upper-case hex with hyphens.
std::string makeUuid();
// The same identifier for the same name, every time.
std::string uuidForName(const std::string& name);

}  // namespace photos
