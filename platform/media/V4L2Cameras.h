#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "media/CaptureDevice.h"
#include "media/Clock.h"

namespace media {

// The machine's V4L2 video capture nodes as cameras. External webcams count as
// back cameras, except that the second one found is the front camera. Their
// frames stand upright as they come. They have no flash or torch, and offer the
// focus, exposure and white balance modes their controls allow, continuous
// automatic at least.
class V4L2Cameras {
public:
    // Every capture node named videoN in the folder that delivers a picture
    // format FFmpeg decodes, in node order; none when there is none.
    static std::vector<std::shared_ptr<CaptureDevice>> probe(const std::filesystem::path& folder,
                                                             std::shared_ptr<Clock> clock);
};

}  // namespace media
