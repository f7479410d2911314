#include "gpu/Output.h"

#include "device/Device.h"
#include "gpu/Context.h"
#include "gpu/Framebuffer.h"
#include "gpu/Input.h"

namespace gpu {

namespace {
// The system forbids GPU work in the background: every run then answers none.
bool applicationIsActive()
{
    return device::applicationState() == device::ApplicationState::Active;
}
}  // namespace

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

std::shared_ptr<graphics::Image> Output::imageFromCurrentFramebuffer()
{
    // Asked once, answered once: a request left over from a failed run lapses too.
    captureNextFrame_ = false;
    const std::shared_ptr<Framebuffer> frame = std::move(capturedFrame_);
    capturedFrame_.reset();
    if (!frame || !applicationIsActive())
        return nullptr;
    Context::Scope scope;
    return scope ? frame->readImage() : nullptr;
}

void Output::sendFrameToTargets(const std::shared_ptr<Framebuffer>& frame)
{
    if (captureNextFrame_) {
        capturedFrame_ = frame;
        captureNextFrame_ = false;
    }
    // A copy: a target may change this output's targets while it renders.
    const std::vector<Target> targets = targets_;
    for (const Target& t : targets)
        t.input->setInputFramebuffer(frame, t.index);
    for (const Target& t : targets)
        t.input->newFrameReady(t.index);
}

}  // namespace gpu
