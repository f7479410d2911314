#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "base/Result.h"
#include "media/CaptureDeviceDescription.h"
#include "media/Clock.h"
#include "media/SampleSource.h"

namespace media {

// A camera or a microphone. Settings change only while the device is locked for
// configuration; a setting the device does not support is refused and leaves
// the device as it was. Safe to use from any thread.
class CaptureDevice {
public:
    // Opens the device's stream in a format; none when the device cannot deliver.
    using SourceOpener = std::function<std::unique_ptr<SampleSource>(const CaptureFormat&)>;

    // `clock` is what the device's samples are timed on.
    static std::shared_ptr<CaptureDevice> create(CaptureDeviceDescription description, SourceOpener opener,
                                                 std::shared_ptr<Clock> clock, CaptureDeviceFaults faults = {});

    const CaptureDeviceDescription& description() const { return description_; }
    const std::shared_ptr<Clock>& clock() const { return clock_; }
    const std::string& uniqueID() const { return description_.uniqueID; }
    MediaType mediaType() const { return description_.mediaType; }
    CaptureDevicePosition position() const { return description_.position; }
    bool hasFlash() const { return description_.hasFlash; }
    bool hasTorch() const { return description_.hasTorch; }

    base::Result<void> lockForConfiguration();
    void unlockForConfiguration();
    bool isLockedForConfiguration() const;

    bool isFlashModeSupported(FlashMode /*mode*/) const { return description_.hasFlash; }
    bool isTorchModeSupported(TorchMode /*mode*/) const { return description_.hasTorch; }
    bool isFocusModeSupported(FocusMode mode) const;
    bool isExposureModeSupported(ExposureMode mode) const;
    bool isWhiteBalanceModeSupported(WhiteBalanceMode mode) const;

    FlashMode flashMode() const;
    TorchMode torchMode() const;
    FocusMode focusMode() const;
    ExposureMode exposureMode() const;
    WhiteBalanceMode whiteBalanceMode() const;
    base::Result<void> setFlashMode(FlashMode mode);
    base::Result<void> setTorchMode(TorchMode mode);
    base::Result<void> setFocusMode(FocusMode mode);
    base::Result<void> setExposureMode(ExposureMode mode);
    base::Result<void> setWhiteBalanceMode(WhiteBalanceMode mode);

    // Points of interest in the device's 0..1 space; coordinates outside it are clamped.
    base::Point focusPointOfInterest() const;
    base::Point exposurePointOfInterest() const;
    base::Result<void> setFocusPointOfInterest(base::Point point);
    base::Result<void> setExposurePointOfInterest(base::Point point);

    bool isSubjectAreaChangeMonitoringEnabled() const;
    base::Result<void> setSubjectAreaChangeMonitoringEnabled(bool enabled);
    bool isSmoothAutoFocusEnabled() const;
    base::Result<void> setSmoothAutoFocusEnabled(bool enabled);
    bool automaticallyEnablesLowLightBoostWhenAvailable() const;
    base::Result<void> setAutomaticallyEnablesLowLightBoostWhenAvailable(bool enabled);

    const std::vector<CaptureFormat>& formats() const { return description_.formats; }
    CaptureFormat activeFormat() const;
    // The format must be one of formats(); the zoom is clamped into its range.
    base::Result<void> setActiveFormat(const CaptureFormat& format);

    // Always within [1, the active format's maximum].
    double videoZoomFactor() const;
    base::Result<void> setVideoZoomFactor(double factor);

    // Whether an input may be made on the device now.
    base::Result<void> admitsInput() const;
    // The device's live stream in its active format (what a device input opens).
    base::Result<std::unique_ptr<SampleSource>> openStream();
    // The format a capture session's preset chose; sessions own their devices'
    // formats, so no configuration lock is asked for. Ignored for a format the
    // device does not have.
    void useFormatForSession(const CaptureFormat& format);

    // Tests: make the device fail from now on, or stop failing.
    void setFaults(CaptureDeviceFaults faults);

private:
    CaptureDevice(CaptureDeviceDescription description, SourceOpener opener, std::shared_ptr<Clock> clock,
                  CaptureDeviceFaults faults);

    // Runs the change under the configuration lock, or answers why it may not.
    base::Result<void> configure(bool supported, const char* what, const std::function<void()>& change);
    // The index of the format in formats(), or none.
    std::optional<std::size_t> indexOfFormat(const CaptureFormat& format) const;
    void activateFormat(std::size_t index);

    const CaptureDeviceDescription description_;
    const SourceOpener opener_;
    const std::shared_ptr<Clock> clock_;
    mutable std::mutex mutex_;
    CaptureDeviceFaults faults_;
    bool locked_ = false;
    FlashMode flashMode_ = FlashMode::Off;
    TorchMode torchMode_ = TorchMode::Off;
    FocusMode focusMode_;
    ExposureMode exposureMode_;
    WhiteBalanceMode whiteBalanceMode_;
    base::Point focusPoint_{0.5, 0.5};
    base::Point exposurePoint_{0.5, 0.5};
    bool subjectAreaChangeMonitoring_ = false;
    bool smoothAutoFocus_ = false;
    bool lowLightBoost_ = false;
    std::size_t activeFormat_ = 0;
    double zoomFactor_ = 1.0;
};

}  // namespace media
