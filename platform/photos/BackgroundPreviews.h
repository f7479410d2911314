#pragma once

#include <memory>

namespace photos {

class Store;

// Previews for the library's assets that have none, made after the program's
// scans on the picture queue's background level, newest first, so that a grid
// scrolled anywhere finds its pictures ready without decoding a photo. A later
// scan's work replaces what an earlier one left undone.
class BackgroundPreviews {
public:
    static void makeMissing(const std::shared_ptr<Store>& store);
};

}  // namespace photos
