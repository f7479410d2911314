#pragma once

#include <memory>
#include <utility>

namespace photos {

// The completion block of the latest library request of one kind. A new
// request replaces it, and what is still due to an older one goes nowhere.
template <class Block>
class LatestRequest {
public:
    // Keeps the block as the latest; the handle reaches it while it stays so.
    std::weak_ptr<Block> replace(Block block)
    {
        latest_ = std::make_shared<Block>(std::move(block));
        return latest_;
    }
    std::weak_ptr<Block> latest() const { return latest_; }

private:
    std::shared_ptr<Block> latest_;
};

// The request's block while it is the latest of its kind; none once replaced.
template <class Block>
std::shared_ptr<Block> stillLatest(const std::weak_ptr<Block>& request)
{
    auto block = request.lock();
    return block && *block ? block : nullptr;
}

}  // namespace photos
