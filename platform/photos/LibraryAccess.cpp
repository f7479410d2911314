/*
 * Hands out the shared Store once photo-library access is authorised, and otherwise fills an
 * optional Error with the reason. Each accessor ends in storeForWriting, which checks
 * authorisation and then Store::shared(). Off the main thread, reading waits for refreshes and a
 * beforeScanEnds fetch waits for the newest listing, while pictures never wait.
 */
#include "photos/LibraryAccess.h"

#include "dispatch/Dispatch.h"
#include "photos/Authorization.h"

namespace photos {
namespace {

constexpr const char* kNoAccess = "Kadrix does not have access to your photos.";

bool authorised(Error* error)
{
    // Any status other than Authorized or Restricted, including one not yet determined, falls to
    // the default and reports AccessDenied.
    switch (Authorization::status()) {
    case AuthorizationStatus::Authorized:
        return true;
    case AuthorizationStatus::Restricted:
        if (error)
            *error = makeError(ErrorCode::AccessRestricted, "Access to the photo library is restricted",
                               kNoAccess);
        return false;
    default:
        if (error)
            *error = makeError(ErrorCode::AccessDenied, "The user has not allowed access to the photo library",
                               kNoAccess);
        return false;
    }
}

}  // namespace

std::shared_ptr<Store> storeForReading(Error* error)
{
    auto store = storeForWriting(error);
    if (store && !dispatch::isMainThread())
        store->waitForRefreshes();
    return store;
}

std::shared_ptr<Store> storeForFetching(const FetchOptions* options)
{
    if (!options || !options->beforeScanEnds)
        return storeForReading();
    auto store = storeForWriting(nullptr);
    if (store && !dispatch::isMainThread())
        store->waitForNewestListed();
    return store;
}

std::shared_ptr<Store> storeForPictures(Error* error)
{
    return storeForWriting(error);
}

std::shared_ptr<Store> storeForWriting(Error* error)
{
    if (!authorised(error))
        return nullptr;
    auto store = Store::shared();
    // An opening error that Store recorded is preferred, and the generic WriteFailed is used only
    // when there is none; either is set only if the caller passed an Error.
    if (!store && error) {
        constexpr const char* kNotOpened = "The photo library cannot be opened";
        *error = Store::sharedOpeningError().value_or(makeError(ErrorCode::WriteFailed, kNotOpened, kNotOpened));
    }
    return store;
}

}  // namespace photos
