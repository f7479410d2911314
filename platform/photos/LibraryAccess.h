#pragma once

#include <memory>

#include "photos/FetchOptions.h"
#include "photos/Store.h"
#include "photos/Types.h"

namespace photos {

// The shared store for the façades, once access is authorised. A read made off
// the main thread first waits for a scan under way, so that it sees the folder
// as it is; a read on the main thread answers the index as it stands.
// None, with the reason, without access or without a library.
std::shared_ptr<Store> storeForReading(Error* error = nullptr);
// For a fetch: as above, or (beforeScanEnds) waiting only for the newest photos to be listed.
std::shared_ptr<Store> storeForFetching(const FetchOptions* options);
// For the pictures of assets already fetched: the index as it stands, whatever a
// scan under way may change, so that a first screen shown early is not held up.
std::shared_ptr<Store> storeForPictures(Error* error = nullptr);
// None with the error that the phone reports: access denied or restricted, or
// (not yet determined) denied until the user has answered; without a library, why.
std::shared_ptr<Store> storeForWriting(Error* error);

}  // namespace photos
