#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "media/CaptureDeviceInput.h"
#include "media/CaptureOutput.h"
#include "media/CaptureSessionPreset.h"

namespace media {

// Posted through foundation's default notification centre with the session as the object.
inline constexpr const char* kCaptureSessionDidStartRunningNotification = "CaptureSessionDidStartRunningNotification";
inline constexpr const char* kCaptureSessionDidStopRunningNotification = "CaptureSessionDidStopRunningNotification";
inline constexpr const char* kCaptureSessionWasInterruptedNotification = "CaptureSessionWasInterruptedNotification";
inline constexpr const char* kCaptureSessionInterruptionEndedNotification =
    "CaptureSessionInterruptionEndedNotification";
inline constexpr const char* kCaptureSessionRuntimeErrorNotification = "CaptureSessionRuntimeErrorNotification";

// Moves samples from its inputs to its outputs. Inputs, outputs and the preset
// change between beginConfiguration() and commitConfiguration() and take effect
// together at the commit (a change outside a configuration is committed at
// once). While running, one thread per input reads its device's stream and hands
// each sample to the outputs connected to that input. An input whose stream
// fails posts the runtime-error notification and stops delivering. While the
// application is in the background the cameras are given up: a running session
// is interrupted and goes on when the application comes back.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> create();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    void beginConfiguration();
    void commitConfiguration();

    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs() const;
    // The clock its samples are timed on: its first input's device's, the
    // machine's without an input.
    std::shared_ptr<Clock> masterClock() const;

    bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
    void addOutput(const std::shared_ptr<CaptureOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureOutput>& output);
    std::vector<std::shared_ptr<CaptureOutput>> outputs() const;

    // High at first. A preset is accepted when every camera input has a format for it.
    CaptureSessionPreset sessionPreset() const;
    bool canSetSessionPreset(CaptureSessionPreset preset) const;
    void setSessionPreset(CaptureSessionPreset preset);

    void startRunning();
    void stopRunning();
    bool isRunning() const;

private:
    struct Configuration {
        std::vector<std::shared_ptr<CaptureDeviceInput>> inputs;
        std::vector<std::shared_ptr<CaptureOutput>> outputs;
        CaptureSessionPreset preset = CaptureSessionPreset::High;
    };
    struct Route {
        std::shared_ptr<CaptureOutput> output;
        std::shared_ptr<CaptureConnection> connection;
    };
    class InputStream;

    CaptureSession() = default;
    void observeApplicationState();
    void setInterrupted(bool interrupted);

    template <class Change>
    void change(Change&& change);
    void commitLocked(std::unique_lock<std::mutex>& lock);
    void connectOutputs();
    std::vector<Route> routesFor(const CaptureDeviceInput* input) const;
    // Starts the streams of the committed inputs that have none (or a stale
    // format) and ends those of inputs no longer there.
    void updateStreams(std::unique_lock<std::mutex>& lock);
    bool streaming() const { return running_ && !interrupted_; }
    void deliver(const CaptureDeviceInput* input, const std::shared_ptr<const SampleBuffer>& sample) const;
    void post(const char* notification);

    mutable std::mutex mutex_;
    std::mutex runMutex_;  // one start, stop or commit at a time
    Configuration pending_;
    Configuration committed_;
    int configurationDepth_ = 0;
    std::vector<std::shared_ptr<CaptureConnection>> connections_;
    std::map<const CaptureDeviceInput*, std::vector<Route>> routes_;
    std::map<const CaptureDeviceInput*, std::unique_ptr<InputStream>> streams_;
    bool running_ = false;
    bool interrupted_ = false;
    std::vector<foundation::ObserverToken> observers_;
};

}  // namespace media
