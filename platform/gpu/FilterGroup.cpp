/*
 * Lets several operations act as one. Input calls fan out to every initial step, output calls go
 * to the terminal step, and steps_ holds the steps to keep them alive. chain builds the common
 * case: it links each step to the next with addTarget and marks the two ends.
 */
#include "gpu/FilterGroup.h"

namespace gpu {

std::shared_ptr<FilterGroup> FilterGroup::create()
{
    return std::shared_ptr<FilterGroup>(new FilterGroup());
}

std::shared_ptr<FilterGroup> FilterGroup::chain(const std::vector<std::shared_ptr<Operation>>& steps)
{
    auto group = create();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        group->addFilter(steps[i]);
        // Example: steps A, B and C link A to B and B to C, with A initial and C terminal.
        if (i > 0)
            steps[i - 1]->addTarget(steps[i]);
    }
    // An empty list leaves a group with no initial or terminal step: its inputs go nowhere and no
    // frame comes out.
    if (!steps.empty()) {
        group->setInitialFilters({steps.front()});
        group->setTerminalFilter(steps.back());
    }
    return group;
}

void FilterGroup::addFilter(std::shared_ptr<Operation> step)
{
    if (step)
        steps_.push_back(std::move(step));
}

void FilterGroup::setInitialFilters(std::vector<std::shared_ptr<Operation>> steps)
{
    // Null entries are removed here, so the forwarding loops need no check.
    std::erase(steps, nullptr);
    initialSteps_ = std::move(steps);
}

void FilterGroup::setTerminalFilter(std::shared_ptr<Operation> step)
{
    terminalStep_ = std::move(step);
}

void FilterGroup::addTarget(std::shared_ptr<Input> target, int inputIndex)
{
    // Without a terminal step the target is not kept anywhere, so set the terminal step before
    // adding targets.
    if (terminalStep_)
        terminalStep_->addTarget(std::move(target), inputIndex);
}

void FilterGroup::removeTarget(const std::shared_ptr<Input>& target)
{
    if (terminalStep_)
        terminalStep_->removeTarget(target);
}

void FilterGroup::removeAllTargets()
{
    if (terminalStep_)
        terminalStep_->removeAllTargets();
}

std::vector<std::shared_ptr<Input>> FilterGroup::targets() const
{
    return terminalStep_ ? terminalStep_->targets() : std::vector<std::shared_ptr<Input>>{};
}

void FilterGroup::useNextFrameForImageCapture()
{
    if (terminalStep_)
        terminalStep_->useNextFrameForImageCapture();
}

base::Result<std::shared_ptr<graphics::Image>> FilterGroup::imageFromCurrentFramebuffer()
{
    if (!terminalStep_)
        return base::Error{base::ErrorCode::NotFound, "a group without a terminal step gives no frame"};
    return terminalStep_->imageFromCurrentFramebuffer();
}

int FilterGroup::nextAvailableInputIndex() const
{
    // Only the first initial step is asked for the index, though connection and frame calls go to
    // all of them.
    return initialSteps_.empty() ? 0 : initialSteps_.front()->nextAvailableInputIndex();
}

void FilterGroup::setInputConnected(int index, bool connected)
{
    for (const auto& step : initialSteps_)
        step->setInputConnected(index, connected);
}

void FilterGroup::setInputFramebuffer(std::shared_ptr<Framebuffer> framebuffer, int index)
{
    for (const auto& step : initialSteps_)
        step->setInputFramebuffer(framebuffer, index);
}

void FilterGroup::newFrameReady(int index)
{
    for (const auto& step : initialSteps_)
        step->newFrameReady(index);
}

void FilterGroup::frameFailed(int index, const base::Error& error)
{
    for (const auto& step : initialSteps_)
        step->frameFailed(index, error);
}

}  // namespace gpu
