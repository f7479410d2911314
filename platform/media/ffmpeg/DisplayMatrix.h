#pragma once

#include "base/AffineTransform.h"
#include "base/Result.h"

struct AVStream;

namespace media::ffmpeg {

// Stores the transform as the video stream's display matrix, which players turn
// the picture by; the identity stores nothing.
base::Result<void> storeDisplayMatrix(AVStream* stream, const base::AffineTransform& transform);

}  // namespace media::ffmpeg
