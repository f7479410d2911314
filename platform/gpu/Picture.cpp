#include "gpu/Picture.h"

#include "gpu/Context.h"
#include "gpu/Framebuffer.h"

namespace gpu {

std::shared_ptr<Picture> Picture::create(std::shared_ptr<const graphics::Image> image)
{
    return std::shared_ptr<Picture>(new Picture(std::move(image)));
}

base::Result<void> Picture::processImage()
{
    const auto failed = [this](const base::Error& error) {
        sendFailureToTargets(error);
        return error;
    };
    if (auto active = Context::checkApplicationActive(); !active)
        return failed(active.error());
    if (!image_)
        return failed(base::Error{base::ErrorCode::Invalid, "a picture without an image has nothing to process"});
    Context::Scope scope;
    if (!scope)
        return failed(scope.error());
    if (!frame_) {
        auto uploaded = Framebuffer::createFromImage(*image_);
        if (!uploaded)
            return failed(uploaded.error());
        frame_ = std::move(*uploaded);
    }
    sendFrameToTargets(frame_);
    return {};
}

}  // namespace gpu
