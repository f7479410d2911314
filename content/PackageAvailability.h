#pragma once

#include <memory>
#include <vector>

namespace content {

// The packages that can be used now: built-in ones and downloaded hosted ones, in order.
template <class Package>
std::vector<std::shared_ptr<Package>> availablePackagesIn(const std::vector<std::shared_ptr<Package>>& packages)
{
    std::vector<std::shared_ptr<Package>> usable;
    for (const auto& package : packages) {
        if (package && (!package->isPremium() || package->isPurchased()))
            usable.push_back(package);
    }
    return usable;
}

// The hosted packages, downloaded or not, in order.
template <class Package>
std::vector<std::shared_ptr<Package>> paidPackagesIn(const std::vector<std::shared_ptr<Package>>& packages)
{
    std::vector<std::shared_ptr<Package>> hosted;
    for (const auto& package : packages) {
        if (package && package->isPremium())
            hosted.push_back(package);
    }
    return hosted;
}

}  // namespace content
