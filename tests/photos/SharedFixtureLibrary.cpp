/*
 * Sets the permission variable, builds, scans and shares the fixture library, and unsets the
 * shared store once the main queue drains.
 */
#include "photos/SharedFixtureLibrary.h"

#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"

namespace photostest {

SharedFixtureLibrary::SharedFixtureLibrary()
{
    environment_.set("KADRIX_PHOTOS_PERMISSION", "authorized");
    makeFixtureLibrary(folder_.root());
    store_ = folder_.openScanned();
    photos::Store::setShared(store_);
}

SharedFixtureLibrary::~SharedFixtureLibrary()
{
    dispatch::testing::runMainQueueUntilIdle();
    photos::Store::setShared(nullptr);
}

}  // namespace photostest
