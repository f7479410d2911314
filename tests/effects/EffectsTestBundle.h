#pragma once

#include <filesystem>

namespace effectstest {

// The application bundle the build made (the generated curves and lookups),
// as it was before the tests put theirs in its place.
const std::filesystem::path& builtBundle();

}  // namespace effectstest
