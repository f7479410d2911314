#include "gpu/Picture.h"

#include <optional>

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
    if (const auto& available = Context::shared().availability(); !available)
        return failed(available.error());
    // A GPU run keeps the context current from the first step to the last.
    std::optional<Context::Scope> scope;
    if (!Context::shared().usesCpuKernels()) {
        scope.emplace();
        if (!*scope)
            return failed(scope->error());
    }
    if (!frame_) {
        auto made = makeFrame();
        if (!made)
            return failed(made.error());
        frame_ = std::move(*made);
    }
    sendFrameToTargets(frame_);
    return {};
}

base::Result<std::shared_ptr<Framebuffer>> Picture::makeFrame() const
{
    if (Context::shared().usesCpuKernels())
        return Framebuffer::createOnCpuFromImage(*image_);
    Context::Scope scope;
    if (!scope)
        return scope.error();
    return Framebuffer::createFromImage(*image_);
}

}  // namespace gpu
