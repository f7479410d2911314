#include "support/PictureFolder.h"

#include <cstdlib>

namespace testsupport {

PictureFolder::PictureFolder()
{
    const char* asked = std::getenv("KADRIX_TEST_PICTURES");
    if (asked && *asked) {
        path_ = asked;
        std::filesystem::create_directories(path_);
    } else {
        path_ = temporary_.emplace().path();
    }
}

}  // namespace testsupport
