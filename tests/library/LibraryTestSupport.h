#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "photos/LibraryFixture.h"
#include "photos/SharedFixtureLibrary.h"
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
    void setSystemVersion(double version)
    {
        auto profile = device::current();
        profile.systemVersion = version;
        device::setCurrent(profile);
    }
    const std::shared_ptr<photos::Store>& store() const { return library_.store(); }
    const photostest::LibraryFolder& folder() const { return library_.folder(); }
    photos::AssetRecord record(const std::string& path) const
    {
        for (const auto& r : store()->assets())
            if (r.path == path)
                return r;
        return {};
    }

private:
    // The device profile as it was, put back after the library is let go.
    class SavedProfile {
    public:
        ~SavedProfile() { device::setCurrent(saved_); }

    private:
        device::DeviceProfile saved_ = device::current();
    };

    SavedProfile profile_;
    photostest::SharedFixtureLibrary library_;
};

}  // namespace librarytest
