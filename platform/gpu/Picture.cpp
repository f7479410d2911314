#include "gpu/Picture.h"

#include "base/Log.h"
#include "device/Device.h"
#include "gpu/Context.h"
#include "gpu/Framebuffer.h"

namespace gpu {

namespace {
// The system forbids GPU work in the background: every run then answers none.
bool applicationIsActive()
{
    return device::applicationState() == device::ApplicationState::Active;
}
}  // namespace

std::shared_ptr<Picture> Picture::create(std::shared_ptr<const graphics::Image> image)
{
    return std::shared_ptr<Picture>(new Picture(std::move(image)));
}

bool Picture::processImage()
{
    if (!applicationIsActive())
        return false;
    if (!image_) {
        base::log("gpu: a picture without an image has nothing to process");
        return false;
    }
    Context::Scope scope;
    if (!scope)
        return false;
    if (!frame_)
        frame_ = Framebuffer::createFromImage(*image_);
    if (!frame_)
        return false;
    sendFrameToTargets(frame_);
    return true;
}

}  // namespace gpu
