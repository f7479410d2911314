#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Result.h"
#include "graphics/Image.h"

namespace gpu {

class Framebuffer;
class Input;

// Something that gives frames: a still picture, a filter or a group. It owns its
// targets, so a chain lives as long as its source.
class Output {
public:
    virtual ~Output();

    // The target's next free input.
    void addTarget(std::shared_ptr<Input> target);
    virtual void addTarget(std::shared_ptr<Input> target, int inputIndex);
    virtual void removeTarget(const std::shared_ptr<Input>& target);
    virtual void removeAllTargets();
    virtual std::vector<std::shared_ptr<Input>> targets() const;

    // Keeps the next frame this gives, for `imageFromCurrentFramebuffer`.
    // Otherwise a frame is let go once its targets have used it.
    virtual void useNextFrameForImageCapture();
    // The kept frame as an upright image at the input's scale, and the frame let
    // go. Refused while the application is not active; the failed step's error
    // when a step of the run failed; NotFound when nothing ran since the frame
    // was asked for.
    virtual base::Result<std::shared_ptr<graphics::Image>> imageFromCurrentFramebuffer();

protected:
    void sendFrameToTargets(const std::shared_ptr<Framebuffer>& given);
    void sendFailureToTargets(const base::Error& error);

private:
    struct Target {
        std::shared_ptr<Input> input;
        int index;
    };
    std::vector<Target> targets_;
    bool captureNextFrame_ = false;
    std::shared_ptr<Framebuffer> capturedFrame_;
    std::optional<base::Error> capturedFailure_;
};

}  // namespace gpu
