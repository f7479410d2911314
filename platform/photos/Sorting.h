#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "photos/FetchOptions.h"

namespace photos {

// Orders objects by the fetch options' descriptors; `keyOf(object, key)` gives
// the date a descriptor names. Ties keep the library's order.
template <class T, class KeyOf>
void sortByDescriptors(std::vector<std::shared_ptr<T>>& objects, const FetchOptions* options, KeyOf keyOf)
{
    if (!options || options->sortDescriptors.empty())
        return;
    std::stable_sort(objects.begin(), objects.end(), [&](const auto& a, const auto& b) {
        for (const auto& descriptor : options->sortDescriptors) {
            const double left = keyOf(*a, descriptor.key), right = keyOf(*b, descriptor.key);
            if (left != right)
                return descriptor.ascending ? left < right : left > right;
        }
        return false;
    });
}

}  // namespace photos
