#include "sensors/MotionManager.h"

#include "sensors/QtAccelerometer.h"
#include "sensors/SourceChoice.h"

namespace sensors {
namespace {

// Samples a hair early still count as on time.
constexpr double kIntervalTolerance = 1e-9;

SourceChoice<AccelerometerScript>& sourceChoice()
{
    static auto* const choice = new SourceChoice<AccelerometerScript>;
    return *choice;
}

}  // namespace

std::shared_ptr<MotionManager> MotionManager::create()
{
    return create(sourceChoice().configuredSource<AccelerometerSource, ScriptedAccelerometer, QtAccelerometer>());
}

std::shared_ptr<MotionManager> MotionManager::create(std::shared_ptr<AccelerometerSource> source)
{
    return std::shared_ptr<MotionManager>(new MotionManager(std::move(source)));
}

void MotionManager::useScript(std::optional<AccelerometerScript> script)
{
    sourceChoice().useScript(std::move(script));
}

MotionManager::MotionManager(std::shared_ptr<AccelerometerSource> source) : source_(std::move(source)) {}

MotionManager::~MotionManager()
{
    source_->stop();
}

bool MotionManager::isAccelerometerAvailable() const
{
    return source_->isAvailable();
}

bool MotionManager::isAccelerometerActive() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

double MotionManager::accelerometerUpdateInterval() const
{
    std::lock_guard lock(mutex_);
    return interval_;
}

void MotionManager::setAccelerometerUpdateInterval(double seconds)
{
    std::lock_guard lock(mutex_);
    interval_ = seconds;
}

void MotionManager::startAccelerometerUpdatesToQueue(std::shared_ptr<dispatch::Queue> queue,
                                                     AccelerometerHandler handler)
{
    if (!queue || !handler || !isAccelerometerAvailable())
        return;
    source_->stop();
    double interval;
    {
        std::lock_guard lock(mutex_);
        active_ = true;
        latest_.reset();
        interval = interval_;
    }
    std::weak_ptr<MotionManager> weakSelf = weak_from_this();
    source_->start(interval, [weakSelf, queue, handler](const AccelerometerData& data) {
        if (const auto self = weakSelf.lock())
            self->receive(data, queue, handler);
    });
}

void MotionManager::stopAccelerometerUpdates()
{
    source_->stop();
    std::lock_guard lock(mutex_);
    active_ = false;
}

std::optional<AccelerometerData> MotionManager::accelerometerData() const
{
    std::lock_guard lock(mutex_);
    return latest_;
}

void MotionManager::receive(const AccelerometerData& data, const std::shared_ptr<dispatch::Queue>& queue,
                            const AccelerometerHandler& handler)
{
    {
        std::lock_guard lock(mutex_);
        if (!active_ || (latest_ && data.timestamp - latest_->timestamp < interval_ - kIntervalTolerance))
            return;
        latest_ = data;
    }
    dispatch::async(queue, [handler, data] { handler(data); });
}

}  // namespace sensors
