#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace foundation {

// A notification's payload: any shared object, read back with its own type.
class NotificationObject {
public:
    NotificationObject() = default;
    template <class T>
    NotificationObject(std::shared_ptr<T> object)
        : ptr_(std::const_pointer_cast<std::remove_const_t<T>>(std::move(object))),
          type_(typeid(std::remove_const_t<T>))
    {
    }

    // nullptr when there is no object or it is of another type.
    template <class T>
    std::shared_ptr<T> as() const
    {
        if (!ptr_ || type_ != std::type_index(typeid(std::remove_const_t<T>)))
            return nullptr;
        return std::static_pointer_cast<T>(ptr_);
    }

    const void* identity() const { return ptr_.get(); }
    explicit operator bool() const { return ptr_ != nullptr; }

private:
    friend class NotificationCenter;
    std::shared_ptr<void> ptr_;
    std::type_index type_ = typeid(void);
};

struct Notification {
    std::string name;
    NotificationObject object;
};

using ObserverToken = std::uint64_t;

// Delivers notifications synchronously on the posting thread, to the observers
// registered when the post began that have not been removed since.
class NotificationCenter {
public:
    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // `sender` empty: every object; otherwise only posts whose object is that one.
    // The sender is not kept alive; once it is gone the observer hears nothing.
    ObserverToken addObserver(std::string name, std::function<void(const Notification&)> callback,
                              const NotificationObject& sender = {});
    // Safe during a delivery, also from within the observer being removed.
    void removeObserver(ObserverToken token);
    void post(const std::string& name, const NotificationObject& object = {});

private:
    struct Entry;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    ObserverToken next_ = 1;
};

}  // namespace foundation
