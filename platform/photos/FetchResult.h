#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace photos {

// The objects a fetch found, in the fetch's order: a snapshot that later
// changes to the library leave as it is.
template <class T>
class FetchResult {
public:
    FetchResult() = default;
    explicit FetchResult(std::vector<std::shared_ptr<T>> objects) : objects_(std::move(objects)) {}

    std::size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    // None past the end.
    std::shared_ptr<T> objectAtIndex(std::size_t index) const
    {
        return index < objects_.size() ? objects_[index] : nullptr;
    }
    std::shared_ptr<T> firstObject() const { return objectAtIndex(0); }

    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    std::vector<std::shared_ptr<T>> objects_;
};

}  // namespace photos
