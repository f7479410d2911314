/*
 * Runs one still image through this step: a picture source feeds it, this step keeps its next
 * frame, and the source is detached again before answering.
 */
#include "gpu/Operation.h"

#include "gpu/Picture.h"

namespace gpu {

base::Result<std::shared_ptr<graphics::Image>> Operation::imageByFilteringImage(
    const std::shared_ptr<const graphics::Image>& image)
{
    const auto picture = Picture::create(image);
    picture->addTarget(shared_from_this());
    useNextFrameForImageCapture();
    const auto processed = picture->processImage();
    auto result = imageFromCurrentFramebuffer();
    picture->removeAllTargets();
    if (!processed)
        return processed.error();
    return result;
}

}  // namespace gpu
