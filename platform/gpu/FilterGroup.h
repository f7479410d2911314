#pragma once

#include <memory>
#include <vector>

#include "gpu/Operation.h"

namespace gpu {

// Several steps used as one: the group's input goes to its initial steps, its
// output comes from its terminal step. The steps are wired to each other with
// `addTarget` as usual; the group keeps them alive. A group without a terminal
// step gives no frame.
class FilterGroup : public Operation {
public:
    static std::shared_ptr<FilterGroup> create();
    // The steps one after another, the first taking the group's input and the
    // last giving its output.
    static std::shared_ptr<FilterGroup> chain(const std::vector<std::shared_ptr<Operation>>& steps);

    void addFilter(std::shared_ptr<Operation> step);
    void setInitialFilters(std::vector<std::shared_ptr<Operation>> steps);
    void setTerminalFilter(std::shared_ptr<Operation> step);

    using Output::addTarget;
    void addTarget(std::shared_ptr<Input> target, int inputIndex) override;
    void removeTarget(const std::shared_ptr<Input>& target) override;
    void removeAllTargets() override;
    std::vector<std::shared_ptr<Input>> targets() const override;
    void useNextFrameForImageCapture() override;
    base::Result<std::shared_ptr<graphics::Image>> imageFromCurrentFramebuffer() override;

    int nextAvailableInputIndex() const override;
    void setInputConnected(int index, bool connected) override;
    void setInputFramebuffer(std::shared_ptr<Framebuffer> framebuffer, int index) override;
    void newFrameReady(int index) override;
    void frameFailed(int index, const base::Error& error) override;

private:
    FilterGroup() = default;

    std::vector<std::shared_ptr<Operation>> steps_;
    std::vector<std::shared_ptr<Operation>> initialSteps_;
    std::shared_ptr<Operation> terminalStep_;
};

}  // namespace gpu
