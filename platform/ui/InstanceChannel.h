#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Keeps one running program per user and data folder: a later start hands its
// launch arguments (absolute file URLs or URLs; none to just show the window)
// to the running one over a local socket and exits.
class InstanceChannel {
public:
    using Receiver = std::function<void(const std::vector<std::string>& arguments)>;

    // False when no instance is listening.
    static bool sendToRunningInstance(const std::vector<std::string>& arguments);

    // Listens for later starts; the receiver runs on the main thread, once per start.
    explicit InstanceChannel(Receiver receiver);
    ~InstanceChannel();
    bool isListening() const;

    // A start hands over at most this much.
    static constexpr std::size_t kMaximumMessageSize = 64 * 1024;

private:
    struct Listener;
    std::unique_ptr<Listener> listener_;
};

}  // namespace ui
