#pragma once

#include "media/VideoGravity.h"
#include "ui/Layer.h"

namespace ui {

using VideoGravity = media::VideoGravity;

// The contents gravity that shows video frames in a gravity.
ContentsGravity contentsGravityFor(VideoGravity gravity);

}  // namespace ui
