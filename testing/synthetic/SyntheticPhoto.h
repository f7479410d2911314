#pragma once

#include <memory>

namespace graphics {
class Bitmap;
}

namespace synthetic {

struct PhotoOptions {
    // Moves the hills and stripes and changes the grain.
    int seed = 0;
    // A face-coloured disc and hard-edged dark stripes, so that no filter or codec
    // meets only smooth colour; artwork meant for people leaves them out.
    bool testDetail = true;
};

// Light falling across hills under a sun, with grain: enough detail and colour
// to stand in for a photograph. Opaque, and the same bytes on every run.
std::shared_ptr<graphics::Bitmap> photoLike(int width, int height, const PhotoOptions& options = {});

}  // namespace synthetic
