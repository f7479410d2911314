#pragma once

#include <functional>
#include <optional>

#include "photos/Types.h"

namespace photos {

// The Photos-style library: authorisation and changes. A change block makes
// change requests (AssetChangeRequest, AssetCollectionChangeRequest); they are
// applied in order once the block has run, and the first failure stops the rest.
class PhotoLibrary {
public:
    using Completion = std::function<void(bool success, const std::optional<Error>& error)>;

    static PhotoLibrary& sharedPhotoLibrary();

    static AuthorizationStatus authorizationStatus();
    // Why the library cannot be read (its index could not be opened or made when
    // last tried; it is tried again once the application has become active); none
    // while it can be read.
    static std::optional<Error> readingError();
    static void requestAuthorization(std::function<void(AuthorizationStatus)> handler);

    // The block runs and the changes are applied on the library's private queue,
    // where the completion is called too.
    void performChanges(std::function<void()> changes, Completion completion);
    // The block runs and the changes are applied on the caller's thread.
    bool performChangesAndWait(const std::function<void()>& changes, Error* error);

private:
    PhotoLibrary();
};

}  // namespace photos
