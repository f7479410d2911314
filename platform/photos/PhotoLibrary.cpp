#include "photos/PhotoLibrary.h"

#include "dispatch/Dispatch.h"
#include "photos/Authorization.h"
#include "photos/ChangeBatch.h"
#include "photos/LibraryAccess.h"
#include "photos/Store.h"

namespace photos {
namespace {

std::shared_ptr<dispatch::Queue> changesQueue()
{
    static const auto queue = dispatch::Queue::createSerial("photos.changes");
    return queue;
}

}  // namespace

PhotoLibrary::PhotoLibrary() = default;

PhotoLibrary& PhotoLibrary::sharedPhotoLibrary()
{
    static PhotoLibrary library;
    return library;
}

AuthorizationStatus PhotoLibrary::authorizationStatus()
{
    return Authorization::status();
}

std::optional<Error> PhotoLibrary::readingError()
{
    return Store::sharedOpeningError();
}

void PhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> handler)
{
    Authorization::requestAuthorization(std::move(handler));
}

void PhotoLibrary::performChanges(std::function<void()> changes, Completion completion)
{
    dispatch::async(changesQueue(), [this, changes = std::move(changes), completion = std::move(completion)] {
        Error error;
        const bool success = performChangesAndWait(changes, &error);
        if (completion)
            completion(success, success ? std::nullopt : std::optional<Error>(error));
    });
}

bool PhotoLibrary::performChangesAndWait(const std::function<void()>& changes, Error* error)
{
    ChangeBatch batch;
    batch.collect(changes);
    const auto store = storeForWriting(error);
    return store && batch.apply(*store, error);
}

}  // namespace photos
