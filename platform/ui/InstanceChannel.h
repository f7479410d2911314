#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// One program runs on its folders (configuration and data): the first start
// takes each of them, before anything in them is read or written, and listens
// for later starts; a later start hands its launch arguments (absolute file
// URLs or URLs; none to just show the window) to the program that has them,
// and ends. A folder is taken with a lock on a file in it, which the kernel lets
// go when its holder ends, however it ends. The lock and the local socket the
// hand-over goes through are in a folder of the program's own inside each folder,
// made for this user alone, so a later start finds them whatever its own
// environment and whoever else may write in the folder around it; it hands over
// only while that folder is the user's own and no one else can write in it, and
// each end takes the other only when it runs as the same user. Where the program
// cannot be reached so in the first folder it has, it may be in a later one.
class InstanceChannel {
public:
    using Receiver = std::function<void(const std::vector<std::string>& arguments)>;

    enum class Start {
        First,       // this process has the folders until it ends
        HandedOver,  // the arguments went to the program that has them
        Unanswered,  // that program did not take them within kAnswerDeadline
        Refused,     // the program there cannot be reached as only this user can
    };
    struct Claim {
        Start start;
        std::unique_ptr<InstanceChannel> channel;  // the first start's only
    };

    // Takes the folders, or hands the arguments over, waiting for a program that
    // has taken them but does not listen yet.
    static Claim claim(const std::vector<std::string>& arguments);

    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    bool isListening() const;
    // From now on, what each later start hands over goes to the receiver on the
    // main thread, once per start, beginning with those that came before.
    void receive(const Receiver& receiver);

    // A start hands over at most this much.
    static constexpr std::size_t kMaximumMessageSize = 64 * 1024;
    static constexpr std::chrono::seconds kAnswerDeadline{10};

private:
    struct Listener;

    InstanceChannel() = default;

    std::vector<std::unique_ptr<Listener>> listeners_;
};

}  // namespace ui
