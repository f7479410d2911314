#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/ScopedEnvironment.h"
#include "photos/AssetURL.h"
#include "photos/LibraryFixture.h"
#include "photos/Store.h"

namespace cameratest {

// A photo library of the test's own files, opened as the shared one with the
// given permission.
class CameraLibrary {
public:
    explicit CameraLibrary(const std::function<void(const std::filesystem::path& root)>& fill,
                           const std::string& permission = "authorized");
    ~CameraLibrary();

    photos::AssetURL url(const std::string& path) const;
    const std::shared_ptr<photos::Store>& store() const { return store_; }
    const std::filesystem::path& root() const { return folder_.root(); }

private:
    testsupport::ScopedEnvironment environment_;
    photostest::LibraryFolder folder_;
    std::shared_ptr<photos::Store> store_;
};

}  // namespace cameratest
