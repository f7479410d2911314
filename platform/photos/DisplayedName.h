#pragma once

#include <string>

namespace photos {

// A file's name or path as the user reads it. The file system gives bytes, UTF-8
// on a current system; a name from elsewhere (an old archive's Latin-1) that is
// no UTF-8 is read as Latin-1, which any bytes are, a name at a time.
std::string displayedName(const std::string& bytes);

}  // namespace photos
