#pragma once

#include <memory>

#include "graphics/Image.h"
#include "media/SampleBuffer.h"

namespace media {

// The frame of a video buffer as an upright image at scale 1; none for audio or
// an encoded still.
std::shared_ptr<graphics::Image> imageFromSampleBuffer(const SampleBuffer& buffer);

}  // namespace media
