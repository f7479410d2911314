#pragma once

#include <string>

namespace photos {

// Stands for an asset or collection that a change request creates; its local
// identifier is the created object's.
class ObjectPlaceholder {
public:
    explicit ObjectPlaceholder(std::string localIdentifier) : localIdentifier_(std::move(localIdentifier)) {}
    const std::string& localIdentifier() const { return localIdentifier_; }

private:
    std::string localIdentifier_;
};

}  // namespace photos
