#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Image.h"

// One album as the camera passes it around (the "TYPE", "NAME", "NUMBER" and
// "IMAGE" of its album dictionary). An album without a name has an empty one;
// one without a poster has none.
struct CWAlbum {
    static constexpr std::int64_t kSavedPhotosType = 16;  // the camera roll

    std::int64_t type = 0;
    std::string name;
    std::string number;  // the number of photos and videos, in decimal
    std::shared_ptr<graphics::Image> image;
};
