/*
 * Builds a photo library for a test: the permission goes into the environment, the fill callback
 * writes files into a fresh folder, and the scanned store becomes the shared store until the
 * library is destroyed.
 */
#include "camera/CameraLibrary.h"

#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"

namespace cameratest {

CameraLibrary::CameraLibrary(const std::function<void(const std::filesystem::path& root)>& fill,
                             const std::string& permission)
{
    environment_.set("KADRIX_PHOTOS_PERMISSION", permission);
    fill(folder_.root());
    store_ = folder_.openScanned();
    photos::Store::setShared(store_);
}

CameraLibrary::~CameraLibrary()
{
    // Work already queued on the main queue runs while the store is still the shared one, before
    // it is unset.
    dispatch::testing::runMainQueueUntilIdle();
    photos::Store::setShared(nullptr);
}

photos::AssetURL CameraLibrary::url(const std::string& path) const
{
    for (const auto& record : store_->assets())
        if (record.path == path)
            return record.assetURL();
    ADD_FAILURE() << "no asset " << path;
    return {};
}

}  // namespace cameratest
