#pragma once

#include <filesystem>
#include <optional>

#include "support/TemporaryDirectory.h"

namespace testsupport {

// Where a test writes the pictures it makes for a person to look at: the folder named by
// KADRIX_TEST_PICTURES when a developer asks for them, otherwise a temporary folder that
// goes away with the test.
class PictureFolder {
public:
    PictureFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    std::optional<TemporaryDirectory> temporary_;
    std::filesystem::path path_;
};

}  // namespace testsupport
