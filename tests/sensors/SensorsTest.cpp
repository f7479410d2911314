/*
 * Drives the motion and location managers from scripted sensor data and checks what reaches
 * handlers, delegates and the latest-value getters, and that permission and service state follow
 * the configuration. Values are delivered from other threads or queues, so each test gathers them
 * in a Received and reads them only after waitFor has run the main queue until enough have
 * arrived. ConfigurationValues and the useScript calls change process-wide state, and each test
 * undoes what it sets before it ends.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "foundation/Configuration.h"
#include "sensors/LocationManager.h"
#include "sensors/MotionManager.h"

namespace {

using namespace sensors;

// What arrives on other threads, read once it is all there.
template <class T>
class Received {
public:
    // Called on whichever thread delivers the value, so it takes the same lock as waitFor.
    void add(T value)
    {
        std::lock_guard lock(mutex_);
        values_.push_back(std::move(value));
    }
    std::vector<T> waitFor(std::size_t count)
    {
        // Runs main-queue work while polling, so values posted to the main queue can arrive; the
        // predicate locks because add may run at the same moment on another thread.
        dispatch::testing::runMainQueueUntil([&] {
            std::lock_guard lock(mutex_);
            return values_.size() >= count;
        });
        // Running the main queue once more lets values still queued behind the counted ones
        // arrive, so a caller comparing the whole vector also sees any surplus.
        dispatch::testing::runMainQueueUntilIdle();
        std::lock_guard lock(mutex_);
        // Returns a copy made under the lock, so later adds do not change what the caller holds.
        return values_;
    }

private:
    std::mutex mutex_;
    std::vector<T> values_;
};

AccelerometerData sample(double at, double x, double y)
{
    return {at, x, y, 0};
}

Location fix(double latitude, double longitude, int second)
{
    Location location;
    location.coordinate = {latitude, longitude};
    // The timestamp counts whole seconds from the clock's epoch, so fixes stamped 100 and 101 are
    // one second apart.
    location.timestamp = std::chrono::system_clock::time_point(std::chrono::seconds(second));
    return location;
}

// Sets configuration values for one test and clears them after it.
class ConfigurationValues {
public:
    ~ConfigurationValues()
    {
        // Keys are unset, not restored to an earlier value; a key set twice is listed twice and
        // simply unset twice.
        for (const auto& key : keys_)
            foundation::Configuration::shared().set(key, std::nullopt);
    }
    void set(const std::string& key, const std::string& value)
    {
        keys_.push_back(key);
        foundation::Configuration::shared().set(key, value);
    }

private:
    std::vector<std::string> keys_;
};

}  // namespace

TEST(MotionManagerTest, ScriptedSamplesReachTheHandlerQueueAtTheInterval)
{
    for (const ScriptClock clock : {ScriptClock::Virtual, ScriptClock::Real}) {
        SCOPED_TRACE(int(clock));
        const auto manager = MotionManager::create(std::make_shared<ScriptedAccelerometer>(AccelerometerScript{
            {sample(0, 0, -1), sample(0.05, 0, -1), sample(0.1, 1, 0), sample(0.15, -1, 0), sample(0.2, 0, 1),
             sample(0.3, 0, 0)},
            clock}));
        ASSERT_TRUE(manager->isAccelerometerAvailable());
        EXPECT_FALSE(manager->isAccelerometerActive());
        // At a 0.1 s interval the samples at 0.05 and 0.15 are dropped, so of the six scripted
        // samples only those at 0, 0.1, 0.2 and 0.3 are expected.
        manager->setAccelerometerUpdateInterval(0.1);

        const auto queue = dispatch::Queue::createSerial("motion.test");
        Received<std::pair<double, bool>> received;  // timestamp, on the handler queue
        manager->startAccelerometerUpdatesToQueue(queue, [&](const AccelerometerData& data) {
            // The bool records whether the handler ran on the serial queue made above, judged by
            // its label.
            received.add({data.timestamp, dispatch::currentQueueLabel() == "motion.test"});
        });
        EXPECT_TRUE(manager->isAccelerometerActive());
        const auto samples = received.waitFor(4);
        EXPECT_EQ(samples, (std::vector<std::pair<double, bool>>{{0, true}, {0.1, true}, {0.2, true}, {0.3, true}}));
        ASSERT_TRUE(manager->accelerometerData());
        EXPECT_EQ(manager->accelerometerData()->timestamp, 0.3);

        manager->stopAccelerometerUpdates();
        EXPECT_FALSE(manager->isAccelerometerActive());
    }
}

TEST(MotionManagerTest, WithoutAnAccelerometerNothingStarts)
{
    ConfigurationValues configuration;
    // With the configuration naming the scripted source but no script installed, create() is
    // expected to find no accelerometer, just as with an empty script.
    configuration.set("Sensors", "scripted");
    for (const auto& manager :
         {MotionManager::create(), MotionManager::create(std::make_shared<ScriptedAccelerometer>(AccelerometerScript{}))}) {
        EXPECT_FALSE(manager->isAccelerometerAvailable());
        manager->startAccelerometerUpdatesToQueue(dispatch::mainQueue(), [](const AccelerometerData&) {
            ADD_FAILURE() << "a sample without an accelerometer";
        });
        // Gives any sample wrongly posted to the main queue the chance to reach the handler and
        // fail the test.
        dispatch::testing::runMainQueueUntilIdle();
        EXPECT_FALSE(manager->isAccelerometerActive());
        EXPECT_FALSE(manager->accelerometerData());
    }
}

TEST(MotionManagerTest, UseScriptReplacesTheConfiguredSource)
{
    MotionManager::useScript(AccelerometerScript{{sample(0, 0.8, 0)}});
    const auto manager = MotionManager::create();
    // Clearing the script right after create shows the manager keeps the source it was made with,
    // and leaves later managers on the configured source.
    MotionManager::useScript(std::nullopt);
    ASSERT_TRUE(manager->isAccelerometerAvailable());
    Received<double> received;
    manager->startAccelerometerUpdatesToQueue(dispatch::mainQueue(),
                                              [&](const AccelerometerData& data) { received.add(data.x); });
    EXPECT_EQ(received.waitFor(1), std::vector<double>{0.8});
}

namespace {

class RecordingDelegate : public LocationManagerDelegate {
public:
    void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& locations) override
    {
        EXPECT_TRUE(dispatch::isMainThread());
        for (const auto& location : locations)
            latitudes.add(location.coordinate.latitude);
    }
    void locationManagerDidUpdateHeading(LocationManager&, const Heading& heading) override
    {
        EXPECT_TRUE(dispatch::isMainThread());
        headings.add(heading.trueHeading);
    }

    Received<double> latitudes;
    Received<double> headings;
};

}  // namespace

TEST(LocationManagerTest, ScriptedFixesAndHeadingsReachTheDelegateAndTheLatestValues)
{
    LocationScript script;
    script.locations = {{0, fix(48.1, 11.5, 100)}, {0.5, fix(48.2, 11.6, 101)}};
    // By the expectations below, a Heading's first field is the magnetic heading and its second
    // the true heading, which the delegate records.
    script.headings = {{0.2, Heading{10, 12, {}}}, {0.4, Heading{20, 22, {}}}};
    LocationManager::useScript(script);
    const auto manager = LocationManager::create();
    LocationManager::useScript(std::nullopt);
    const auto delegate = std::make_shared<RecordingDelegate>();
    manager->setDelegate(delegate);
    EXPECT_FALSE(manager->location());
    EXPECT_FALSE(manager->heading());

    manager->startUpdatingLocation();
    EXPECT_EQ(delegate->latitudes.waitFor(2), (std::vector<double>{48.1, 48.2}));
    // The heading at 0.2 s comes before the second fix in script time, yet nothing is reported
    // until heading updates are started.
    EXPECT_FALSE(manager->heading());  // not asked for yet
    manager->startUpdatingHeading();
    EXPECT_EQ(delegate->headings.waitFor(2), (std::vector<double>{12, 22}));

    ASSERT_TRUE(manager->location());
    EXPECT_EQ(manager->location()->coordinate.longitude, 11.6);
    // The latest location is the second fix: longitude 11.6, stamped 101 s.
    EXPECT_EQ(manager->location()->timestamp, std::chrono::system_clock::time_point(std::chrono::seconds(101)));
    ASSERT_TRUE(manager->heading());
    EXPECT_EQ(manager->heading()->magneticHeading, 20);
    manager->stopUpdatingHeading();
    manager->stopUpdatingLocation();
}

TEST(LocationManagerTest, PermissionAndServicesComeFromTheConfiguration)
{
    // With nothing configured, permission is granted always and services are on.
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::AuthorizedAlways);
    EXPECT_TRUE(LocationManager::locationServicesEnabled());
    // An unknown value such as "nonsense" falls back to NotDetermined.
    const std::pair<const char*, AuthorizationStatus> cases[] = {
        {"notDetermined", AuthorizationStatus::NotDetermined}, {"restricted", AuthorizationStatus::Restricted},
        {"denied", AuthorizationStatus::Denied},               {"authorized", AuthorizationStatus::AuthorizedAlways},
        {"whenInUse", AuthorizationStatus::AuthorizedWhenInUse}, {"nonsense", AuthorizationStatus::NotDetermined},
    };
    for (const auto& [name, status] : cases) {
        // Declared inside the loop, so each value is unset before the next one is tried.
        ConfigurationValues configuration;
        configuration.set("LocationPermission", name);
        EXPECT_EQ(LocationManager::authorizationStatus(), status) << name;
    }
    ConfigurationValues configuration;
    configuration.set("LocationServices", "off");
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
}
