#pragma once

#include <memory>
#include <vector>

#include "photos/AssetRecord.h"

namespace photos {

class Store;

// Previews for the library's assets that have none, made after the program's
// scans on the picture queue's background level, newest first, so that a grid
// scrolled anywhere finds its pictures ready without decoding a photo. A later
// scan's work replaces what an earlier one left undone.
// The newest photos a scan enters, which a grid shows first, have theirs made at
// once on the caching level while the scan reads on: the scan waits on the disk,
// their decoding on the processor.
class BackgroundPreviews {
public:
    static void makeMissing(const std::shared_ptr<Store>& store);
    static void makeForNewest(const std::shared_ptr<Store>& store, const std::vector<AssetRecord>& newestFirst);
};

}  // namespace photos
