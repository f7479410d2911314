#pragma once

#include <memory>

#include "foundation/ScopedEnvironment.h"
#include "photos/LibraryFixture.h"
#include "photos/Store.h"

namespace photostest {

// The fixture library opened as the shared store with access authorised; both
// are undone, after the main queue has run dry, when the object goes.
class SharedFixtureLibrary {
public:
    SharedFixtureLibrary();
    ~SharedFixtureLibrary();
    SharedFixtureLibrary(const SharedFixtureLibrary&) = delete;
    SharedFixtureLibrary& operator=(const SharedFixtureLibrary&) = delete;

    testsupport::ScopedEnvironment& environment() { return environment_; }
    const LibraryFolder& folder() const { return folder_; }
    const std::shared_ptr<photos::Store>& store() const { return store_; }

private:
    testsupport::ScopedEnvironment environment_;
    LibraryFolder folder_;
    std::shared_ptr<photos::Store> store_;
};

}  // namespace photostest
