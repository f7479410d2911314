#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

// The views that wait for reuse, by queue, and how to make a new one for each
// queue: what collection and table views share.
class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<View>()>;

    struct Taken {
        std::shared_ptr<View> view;
        bool reused = false;  // came from the queue: tell it prepareForReuse
    };

    void registerFactory(const std::string& queue, Factory factory) { factories_[queue] = std::move(factory); }
    bool hasFactory(const std::string& queue) const { return factories_.contains(queue); }
    // A waiting view of the queue, else a new one; none when the queue is empty and has no factory.
    Taken take(const std::string& queue);
    // Takes the view off the screen into the queue.
    void put(const std::string& queue, const std::shared_ptr<View>& view);

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<View>>> waiting_;
};

}  // namespace ui
