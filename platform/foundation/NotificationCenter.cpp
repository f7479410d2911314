#include "foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace foundation {

struct NotificationCenter::Entry {
    ObserverToken token;
    std::string name;
    // Held weakly so that a new object at a dead sender's address is never taken for it.
    std::weak_ptr<void> sender;
    const void* senderIdentity;
    std::function<void(const Notification&)> callback;
    std::atomic<bool> removed{false};

    bool matches(const std::string& postedName, const NotificationObject& object) const
    {
        if (name != postedName)
            return false;
        if (!senderIdentity)
            return true;
        return senderIdentity == object.identity() && !sender.expired();
    }
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(std::string name, std::function<void(const Notification&)> callback,
                                              const NotificationObject& sender)
{
    auto entry = std::make_shared<Entry>();
    entry->name = std::move(name);
    entry->sender = sender.ptr_;
    entry->senderIdentity = sender.identity();
    entry->callback = std::move(callback);

    std::lock_guard lock(mutex_);
    entry->token = next_++;
    entries_.push_back(entry);
    return entry->token;
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [token](const auto& entry) { return entry->token == token; });
    if (it == entries_.end())
        return;
    // A post already under way holds the entry; the flag keeps it from calling it.
    (*it)->removed = true;
    entries_.erase(it);
}

void NotificationCenter::post(const std::string& name, const NotificationObject& object)
{
    std::vector<std::shared_ptr<Entry>> receivers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if (entry->matches(name, object))
                receivers.push_back(entry);
        }
    }
    const Notification notification{name, object};
    for (const auto& entry : receivers) {
        if (!entry->removed && entry->callback)
            entry->callback(notification);
    }
}

}  // namespace foundation
