/*
 * Runs a capture session: inputs, outputs and the preset are edited in a pending configuration
 * that is committed at once or when the outermost begin/commit pair closes. A commit sets each
 * video device's format for the preset, routes each output to the first input of its media type,
 * then reconciles per-input stream threads with the committed state. Each stream thread hands
 * samples to the session, which passes them along that input's routes. Changers take runMutex_
 * before mutex_, and mutex_ is released while threads are joined and notifications posted.
 */
#include "media/CaptureSession.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "device/Device.h"
#include "media/CaptureDate.h"
#include "media/ImagePropertyKeys.h"

namespace media {

namespace {

template <class T>
bool contains(const std::vector<std::shared_ptr<T>>& items, const std::shared_ptr<T>& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Zoom range is not compared, so updateStreams keeps a stream running when only the maximum zoom
// differs.
bool sameFormat(const CaptureFormat& a, const CaptureFormat& b)
{
    return a.width == b.width && a.height == b.height && a.framesPerSecond == b.framesPerSecond
           && a.sampleRate == b.sampleRate && a.channels == b.channels;
}

// A camera's frame carries the moment it was captured, as its picture's EXIF dates.
std::shared_ptr<const SampleBuffer> dated(const SampleBuffer& frame)
{
    auto attachments = frame.attachments();
    // The date is the wall-clock time at delivery, not the sample's own clock time, and replaces
    // any EXIF dictionary already attached.
    attachments[kImagePropertyExifDictionary] = exifDates(exifDateTime(std::chrono::system_clock::now()));
    return frame.withAttachments(std::move(attachments));
}

}  // namespace

// The stream of one input, read on a thread of its own until it ends or is
// destroyed (which cancels the stream and waits for the thread).
class CaptureSession::InputStream {
public:
    // Declaration order makes input_ ready before format_ reads the active format and starts
    // thread_ last, after everything run uses; format_ keeps the format the stream opened in for
    // updateStreams to compare.
    InputStream(CaptureSession& session, std::shared_ptr<CaptureDeviceInput> input,
                std::unique_ptr<SampleSource> source)
        : input_(std::move(input)), format_(input_->device()->activeFormat()), source_(std::move(source)),
          thread_([this, &session] { run(session); })
    {
    }
    ~InputStream()
    {
        // stopping_ is set before cancelling so that run, seeing its loop end, does not report a
        // runtime error for a requested stop; join waits until nextSample yields nothing and run
        // returns.
        stopping_ = true;
        source_->cancel();
        thread_.join();
    }
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    const CaptureFormat& format() const { return format_; }

private:
    void run(CaptureSession& session)
    {
        // Video samples get dated, audio passes unchanged; an end the destructor did not ask for
        // is posted as a runtime error.
        while (auto sample = source_->nextSample())
            session.deliver(input_.get(), sample->mediaType() == MediaType::Video ? dated(*sample) : sample);
        if (!stopping_)
            session.post(kCaptureSessionRuntimeErrorNotification);
    }

    const std::shared_ptr<CaptureDeviceInput> input_;
    const CaptureFormat format_;
    const std::unique_ptr<SampleSource> source_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

std::shared_ptr<CaptureSession> CaptureSession::create()
{
    // observeApplicationState needs weak_from_this, which only works once a shared_ptr owns the
    // session, so it runs after construction.
    auto session = std::shared_ptr<CaptureSession>(new CaptureSession());
    session->observeApplicationState();
    return session;
}

void CaptureSession::observeApplicationState()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    const std::weak_ptr<CaptureSession> weakSelf = weak_from_this();
    // Background interrupts, foreground ends the interruption; the handlers hold only a weak
    // pointer, so they do nothing once the session is gone.
    for (const auto& [name, interrupted] : {std::pair{device::kApplicationDidEnterBackgroundNotification, true},
                                            std::pair{device::kApplicationWillEnterForegroundNotification, false}})
        observers_.push_back(center.addObserver(name, [weakSelf, interrupted](const foundation::Notification&) {
            if (const auto self = weakSelf.lock())
                self->setInterrupted(interrupted);
        }));
}

void CaptureSession::setInterrupted(bool interrupted)
{
    {
        std::lock_guard run(runMutex_);
        std::unique_lock lock(mutex_);
        if (!running_ || interrupted_ == interrupted)
            return;
        interrupted_ = interrupted;
        updateStreams(lock);
    }
    post(interrupted ? kCaptureSessionWasInterruptedNotification : kCaptureSessionInterruptionEndedNotification);
}

CaptureSession::~CaptureSession()
{
    for (const auto token : observers_)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
    // Clearing running_ makes updateStreams end every stream and join its thread before members
    // are destroyed; runMutex_ is not taken here.
    std::unique_lock lock(mutex_);
    running_ = false;
    updateStreams(lock);
}

void CaptureSession::beginConfiguration()
{
    std::lock_guard lock(mutex_);
    ++configurationDepth_;
}

void CaptureSession::commitConfiguration()
{
    std::lock_guard run(runMutex_);
    std::unique_lock lock(mutex_);
    // An unmatched commit at depth 0 is ignored. Example: begin, begin, add, commit leaves depth 1
    // and nothing applied; the second commit reaches 0 and commits.
    if (configurationDepth_ > 0 && --configurationDepth_ == 0)
        commitLocked(lock);
}

template <class Change>
void CaptureSession::change(Change&& change)
{
    std::lock_guard run(runMutex_);
    std::unique_lock lock(mutex_);
    change(pending_);
    if (configurationDepth_ == 0)
        commitLocked(lock);
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const
{
    std::lock_guard lock(mutex_);
    // Checked against the pending inputs, so an input added in an open configuration already
    // counts; one input per device, and null is refused.
    return input && std::none_of(pending_.inputs.begin(), pending_.inputs.end(), [&](const auto& present) {
               return present->device() == input->device();
           });
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    if (!canAddInput(input))
        return;
    change([&](Configuration& configuration) { configuration.inputs.push_back(input); });
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    change([&](Configuration& configuration) { std::erase(configuration.inputs, input); });
}

std::vector<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const
{
    std::lock_guard lock(mutex_);
    return committed_.inputs;
}

std::shared_ptr<Clock> CaptureSession::masterClock() const
{
    std::lock_guard lock(mutex_);
    // The first committed input's device clock, or the system clock when there is no input or that
    // device has no clock.
    if (!committed_.inputs.empty() && committed_.inputs.front()->device()->clock())
        return committed_.inputs.front()->device()->clock();
    return Clock::system();
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const
{
    std::lock_guard lock(mutex_);
    return output && !contains(pending_.outputs, output);
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output)
{
    if (!canAddOutput(output))
        return;
    change([&](Configuration& configuration) { configuration.outputs.push_back(output); });
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output)
{
    change([&](Configuration& configuration) { std::erase(configuration.outputs, output); });
}

std::vector<std::shared_ptr<CaptureOutput>> CaptureSession::outputs() const
{
    std::lock_guard lock(mutex_);
    return committed_.outputs;
}

CaptureSessionPreset CaptureSession::sessionPreset() const
{
    std::lock_guard lock(mutex_);
    return committed_.preset;
}

bool CaptureSession::canSetSessionPreset(CaptureSessionPreset preset) const
{
    std::lock_guard lock(mutex_);
    // Only video inputs must have a format for the preset; with no inputs every preset is
    // accepted.
    return std::all_of(pending_.inputs.begin(), pending_.inputs.end(), [&](const auto& input) {
        const auto& device = input->device();
        return device->mediaType() != MediaType::Video || formatForPreset(preset, device->formats()).has_value();
    });
}

void CaptureSession::setSessionPreset(CaptureSessionPreset preset)
{
    if (!canSetSessionPreset(preset))
        return;
    change([&](Configuration& configuration) { configuration.preset = preset; });
}

void CaptureSession::startRunning()
{
    std::vector<std::shared_ptr<CaptureOutput>> outputs;
    {
        std::lock_guard run(runMutex_);
        std::unique_lock lock(mutex_);
        if (running_)
            return;
        running_ = true;
        outputs = committed_.outputs;
        for (const auto& output : outputs)
            output->sessionDidStart();
        updateStreams(lock);
    }
    post(kCaptureSessionDidStartRunningNotification);
}

void CaptureSession::stopRunning()
{
    std::vector<std::shared_ptr<CaptureOutput>> outputs;
    {
        std::lock_guard run(runMutex_);
        std::unique_lock lock(mutex_);
        if (!running_)
            return;
        running_ = false;
        interrupted_ = false;
        updateStreams(lock);
        outputs = committed_.outputs;
    }
    // updateStreams has already joined every stream thread, so no sample reaches an output after
    // its sessionDidStop.
    for (const auto& output : outputs)
        output->sessionDidStop();
    post(kCaptureSessionDidStopRunningNotification);
}

bool CaptureSession::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

void CaptureSession::commitLocked(std::unique_lock<std::mutex>& lock)
{
    // Outputs leaving the configuration are disconnected and told the session stopped for them
    // before the swap.
    for (const auto& output : committed_.outputs)
        if (!contains(pending_.outputs, output)) {
            output->setConnections({});
            output->sessionDidStop();
        }
    committed_ = pending_;
    // The preset's format is set on each video device before updateStreams, so a device whose
    // active format changed gets its stream reopened in the new format.
    for (const auto& input : committed_.inputs) {
        const auto& device = input->device();
        if (device->mediaType() == MediaType::Video)
            if (const auto format = formatForPreset(committed_.preset, device->formats()))
                device->useFormatForSession(*format);
    }
    connectOutputs();
    if (running_)
        for (const auto& output : committed_.outputs)
            output->sessionDidStart();
    updateStreams(lock);
}

// Each output is routed to the first committed input of its media type. Example: inputs [back
// camera, microphone] with outputs [video data, audio data] route the camera to video data and the
// microphone to audio data; an output with no matching input loses its connections.
void CaptureSession::connectOutputs()
{
    routes_.clear();
    for (const auto& output : committed_.outputs) {
        const auto input = std::find_if(committed_.inputs.begin(), committed_.inputs.end(), [&](const auto& candidate) {
            return candidate->device()->mediaType() == output->acceptedMediaType();
        });
        if (input == committed_.inputs.end()) {
            output->setConnections({});
            continue;
        }
        // A connection that stays keeps its settings.
        auto connections = output->connections();
        auto connection = connections.empty() || connections.front()->input() != *input
                              ? std::make_shared<CaptureConnection>(*input, output->connectionCapabilities())
                              : connections.front();
        output->setConnections({connection});
        routes_[input->get()].push_back({output, connection});
    }
}

std::vector<CaptureSession::Route> CaptureSession::routesFor(const CaptureDeviceInput* input) const
{
    std::lock_guard lock(mutex_);
    const auto found = routes_.find(input);
    return found == routes_.end() ? std::vector<Route>{} : found->second;
}

void CaptureSession::updateStreams(std::unique_lock<std::mutex>& lock)
{
    std::vector<std::unique_ptr<InputStream>> ended;
    // A stream stays only while the session streams, its input is still committed and the device's
    // active format still matches the one it opened with; the rest are moved out to be destroyed.
    for (auto it = streams_.begin(); it != streams_.end();) {
        const auto input = std::find_if(committed_.inputs.begin(), committed_.inputs.end(),
                                        [&](const auto& candidate) { return candidate.get() == it->first; });
        const bool stays = streaming() && input != committed_.inputs.end()
                           && sameFormat(it->second->format(), (*input)->device()->activeFormat());
        if (stays) {
            ++it;
        } else {
            ended.push_back(std::move(it->second));
            it = streams_.erase(it);
        }
    }
    // The threads deliver under the lock, so they are waited for without it.
    lock.unlock();
    // Destroying them joins their threads; callers other than the destructor still hold runMutex_,
    // so no other change runs in this gap.
    ended.clear();
    lock.lock();
    if (!streaming())
        return;
    for (const auto& input : committed_.inputs) {
        if (streams_.count(input.get()))
            continue;
        auto source = input->device()->openStream();
        // A device that will not open is skipped with a runtime error posted without the lock; the
        // next updateStreams tries it again.
        if (!source) {
            lock.unlock();
            post(kCaptureSessionRuntimeErrorNotification);
            lock.lock();
            continue;
        }
        // The new thread may produce samples at once, but its deliveries wait in routesFor until
        // mutex_ is released.
        streams_[input.get()] = std::make_unique<InputStream>(*this, input, std::move(*source));
    }
}

void CaptureSession::deliver(const CaptureDeviceInput* input, const std::shared_ptr<const SampleBuffer>& sample) const
{
    for (const auto& route : routesFor(input))
        route.output->deliver(sample, route.connection);
}

void CaptureSession::post(const char* notification)
{
    // Does nothing once no shared_ptr owns the session, as in its destructor; otherwise the
    // session is the notification's object.
    if (const auto self = weak_from_this().lock())
        foundation::NotificationCenter::defaultCenter().post(notification, foundation::NotificationObject(self));
}

}  // namespace media
