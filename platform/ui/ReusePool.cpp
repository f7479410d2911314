#include "ui/ReusePool.h"

namespace ui {

ReusePool::Taken ReusePool::take(const std::string& queue)
{
    if (auto it = waiting_.find(queue); it != waiting_.end() && !it->second.empty()) {
        auto view = std::move(it->second.back());
        it->second.pop_back();
        return {std::move(view), true};
    }
    const auto factory = factories_.find(queue);
    return {factory != factories_.end() && factory->second ? factory->second() : nullptr, false};
}

void ReusePool::put(const std::string& queue, const std::shared_ptr<View>& view)
{
    view->removeFromSuperview();
    waiting_[queue].push_back(view);
}

}  // namespace ui
