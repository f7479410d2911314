/*
 * Keeps the targets an output feeds, each with its input index, and tells each input as it is
 * connected or disconnected. A frame goes out in two rounds, framebuffers to every target and then
 * the ready call to each, and a failure goes out in a frame's place. A capture request keeps the
 * next frame or failure, which imageFromCurrentFramebuffer hands out once and then drops.
 */
#include "gpu/Output.h"

#include <utility>

#include "gpu/Context.h"
#include "gpu/Framebuffer.h"
#include "gpu/Input.h"

namespace gpu {


Output::~Output()
{
    removeAllTargets();
}

void Output::addTarget(std::shared_ptr<Input> target)
{
    if (!target)
        return;
    const int index = target->nextAvailableInputIndex();
    addTarget(std::move(target), index);
}

void Output::addTarget(std::shared_ptr<Input> target, int inputIndex)
{
    if (!target)
        return;
    target->setInputConnected(inputIndex, true);
    targets_.push_back({std::move(target), inputIndex});
}

void Output::removeTarget(const std::shared_ptr<Input>& target)
{
    // Every entry of that target goes, each disconnected at its own index.
    std::erase_if(targets_, [&](const Target& t) {
        if (t.input != target)
            return false;
        t.input->setInputConnected(t.index, false);
        return true;
    });
}

void Output::removeAllTargets()
{
    // Non-virtual work: it also runs from the destructor.
    for (const Target& t : targets_)
        t.input->setInputConnected(t.index, false);
    targets_.clear();
}

std::vector<std::shared_ptr<Input>> Output::targets() const
{
    std::vector<std::shared_ptr<Input>> inputs;
    for (const Target& t : targets_)
        inputs.push_back(t.input);
    return inputs;
}

void Output::useNextFrameForImageCapture()
{
    captureNextFrame_ = true;
}

base::Result<std::shared_ptr<graphics::Image>> Output::imageFromCurrentFramebuffer()
{
    // Asked once, answered once: a request left over from a failed run lapses too.
    captureNextFrame_ = false;
    // Both are taken before any early return, so even a refusal while the application is inactive
    // drops the kept frame.
    const std::shared_ptr<Framebuffer> frame = std::exchange(capturedFrame_, nullptr);
    const std::optional<base::Error> failure = std::exchange(capturedFailure_, std::nullopt);
    if (auto active = Context::checkApplicationActive(); !active)
        return active.error();
    if (failure)
        return *failure;
    if (!frame)
        return base::Error{base::ErrorCode::NotFound, "no frame was kept: nothing ran since the frame was asked for"};
    // Reading a GPU frame needs the shared context current; a CPU frame is read without one.
    if (frame->isOnCpu())
        return frame->readImage();
    Context::Scope scope;
    if (!scope)
        return scope.error();
    return frame->readImage();
}

void Output::sendFrameToTargets(const std::shared_ptr<Framebuffer>& given)
{
    // A CPU frame read more than once is computed once, not by every reader.
    const std::size_t readers = targets_.size() + (captureNextFrame_ ? 1 : 0);
    auto computed = readers > 1 ? Framebuffer::computed(given) : given;
    if (!computed)
        return sendFailureToTargets(computed.error());
    const std::shared_ptr<Framebuffer>& frame = *computed;
    if (captureNextFrame_) {
        capturedFrame_ = frame;
        // A new frame replaces a failure kept from before.
        capturedFailure_.reset();
        captureNextFrame_ = false;
    }
    // A copy: a target may change this output's targets while it renders.
    const std::vector<Target> targets = targets_;
    // Every target holds its framebuffer before any is told the frame is ready, as Input requires.
    for (const Target& t : targets)
        t.input->setInputFramebuffer(frame, t.index);
    for (const Target& t : targets)
        t.input->newFrameReady(t.index);
}

void Output::sendFailureToTargets(const base::Error& error)
{
    if (captureNextFrame_) {
        capturedFailure_ = error;
        capturedFrame_.reset();
        captureNextFrame_ = false;
    }
    const std::vector<Target> targets = targets_;
    for (const Target& t : targets)
        t.input->frameFailed(t.index, error);
}

}  // namespace gpu
