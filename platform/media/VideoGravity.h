#pragma once

namespace media {

// How a preview shows the camera's picture in its bounds: stretched to them,
// fitted inside them with bars, or filling them with the overflow cut off.
enum class VideoGravity { Resize, ResizeAspect, ResizeAspectFill };

}  // namespace media
