#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "foundation/ScopedEnvironment.h"
#include "photos/LibraryFixture.h"
#include "photos/Store.h"

namespace librarytest {

// Runs the work on a thread of its own while the main thread serves the main
// queue, as the program's library calls are made from background queues.
template <class Work>
auto offMainThread(Work work)
{
    decltype(work()) result{};
    bool done = false;
    std::thread thread([&] {
        result = work();
        dispatch::async(dispatch::mainQueue(), [&] { done = true; });
    });
    dispatch::testing::runMainQueueUntil([&] { return done; }, std::chrono::seconds(30));
    thread.join();
    return result;
}

// The fixture library as the shared store, access authorised, on a given system version.
class SharedLibrary {
public:
    SharedLibrary()
    {
        environment_.set("KADRIX_PHOTOS_PERMISSION", "authorized");
        photostest::makeFixtureLibrary(folder_.root());
        store_ = folder_.openScanned();
        photos::Store::setShared(store_);
        saved_ = device::current();
    }
    ~SharedLibrary()
    {
        dispatch::testing::runMainQueueUntilIdle();
        photos::Store::setShared(nullptr);
        device::setCurrent(saved_);
    }
    void setSystemVersion(double version)
    {
        auto profile = device::current();
        profile.systemVersion = version;
        device::setCurrent(profile);
    }
    const std::shared_ptr<photos::Store>& store() const { return store_; }
    const photostest::LibraryFolder& folder() const { return folder_; }
    photos::AssetRecord record(const std::string& path) const
    {
        for (const auto& r : store_->assets())
            if (r.path == path)
                return r;
        return {};
    }

private:
    testsupport::ScopedEnvironment environment_;
    photostest::LibraryFolder folder_;
    std::shared_ptr<photos::Store> store_;
    device::DeviceProfile saved_;
};

}  // namespace librarytest
