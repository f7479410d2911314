/*
 * Models a capture device whose settings sit behind one mutex and change only while the device is
 * locked for configuration. Every setter goes through configure. It refuses when the device is
 * unlocked, reports Unsupported when the description lacks the feature, and otherwise applies the
 * change under the mutex. A format is chosen by matching its size, frame rate and audio parameters
 * against the description's list, and switching formats clamps the zoom to the new limit. Streams
 * come from the supplied opener with the active format, unless injected faults refuse them.
 */
#include "media/CaptureDevice.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

template <class Mode>
bool contains(const std::vector<Mode>& modes, Mode mode)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Devices start in the most automatic mode they have, as cameras do.
template <class Mode>
Mode initialMode(const std::vector<Mode>& modes)
{
    // Takes the largest enumerator, relying on the enum order putting more automatic modes later.
    // An empty list gives the value-initialized mode.
    return modes.empty() ? Mode{} : *std::max_element(modes.begin(), modes.end());
}

base::Point clampedToUnitSquare(base::Point point)
{
    // Points of interest lie in the unit square, so (1.4, -0.2) becomes (1, 0).
    return {std::clamp(point.x, 0.0, 1.0), std::clamp(point.y, 0.0, 1.0)};
}

}  // namespace

std::shared_ptr<CaptureDevice> CaptureDevice::create(CaptureDeviceDescription description, SourceOpener opener,
                                                     std::shared_ptr<Clock> clock, CaptureDeviceFaults faults)
{
    return std::shared_ptr<CaptureDevice>(
        new CaptureDevice(std::move(description), std::move(opener), std::move(clock), faults));
}

// The initial modes read description_, not the moved-from parameter. For this, description_ must
// be declared before the mode members, so that it is already constructed.
CaptureDevice::CaptureDevice(CaptureDeviceDescription description, SourceOpener opener, std::shared_ptr<Clock> clock,
                             CaptureDeviceFaults faults)
    : description_(std::move(description)), opener_(std::move(opener)), clock_(std::move(clock)), faults_(faults),
      focusMode_(initialMode(description_.focusModes)), exposureMode_(initialMode(description_.exposureModes)),
      whiteBalanceMode_(initialMode(description_.whiteBalanceModes))
{
}

base::Result<void> CaptureDevice::lockForConfiguration()
{
    std::lock_guard lock(mutex_);
    // An injected refuseLock fault fails every attempt and leaves locked_ as it was.
    if (faults_.refuseLock)
        return base::Error::make(base::ErrorCode::Refused, "%@ refused the configuration lock",
                                 description_.localizedName);
    // This is a flag, not a counted lock. Locking twice succeeds, and a single unlock clears it.
    locked_ = true;
    return {};
}

void CaptureDevice::unlockForConfiguration()
{
    std::lock_guard lock(mutex_);
    locked_ = false;
}

bool CaptureDevice::isLockedForConfiguration() const
{
    std::lock_guard lock(mutex_);
    return locked_;
}

bool CaptureDevice::isFocusModeSupported(FocusMode mode) const
{
    return contains(description_.focusModes, mode);
}

bool CaptureDevice::isExposureModeSupported(ExposureMode mode) const
{
    return contains(description_.exposureModes, mode);
}

bool CaptureDevice::isWhiteBalanceModeSupported(WhiteBalanceMode mode) const
{
    return contains(description_.whiteBalanceModes, mode);
}

// The lock is checked before support, so an unlocked device reports Refused even for an
// unsupported change. `what` only names the setting in the error text. The change runs with mutex_
// held, so it must not call anything that takes mutex_ again.
base::Result<void> CaptureDevice::configure(bool supported, const char* what, const std::function<void()>& change)
{
    std::lock_guard lock(mutex_);
    if (!locked_)
        return base::Error::make(base::ErrorCode::Refused, "%@ is not locked for configuration (%s)",
                                 description_.localizedName, what);
    if (!supported)
        return base::Error::make(base::ErrorCode::Unsupported, "%@ does not support %s", description_.localizedName,
                                 what);
    change();
    return {};
}

FlashMode CaptureDevice::flashMode() const
{
    std::lock_guard lock(mutex_);
    return flashMode_;
}

TorchMode CaptureDevice::torchMode() const
{
    std::lock_guard lock(mutex_);
    return torchMode_;
}

FocusMode CaptureDevice::focusMode() const
{
    std::lock_guard lock(mutex_);
    return focusMode_;
}

ExposureMode CaptureDevice::exposureMode() const
{
    std::lock_guard lock(mutex_);
    return exposureMode_;
}

WhiteBalanceMode CaptureDevice::whiteBalanceMode() const
{
    std::lock_guard lock(mutex_);
    return whiteBalanceMode_;
}

base::Result<void> CaptureDevice::setFlashMode(FlashMode mode)
{
    return configure(isFlashModeSupported(mode), "this flash mode", [&] { flashMode_ = mode; });
}

base::Result<void> CaptureDevice::setTorchMode(TorchMode mode)
{
    return configure(isTorchModeSupported(mode), "this torch mode", [&] { torchMode_ = mode; });
}

base::Result<void> CaptureDevice::setFocusMode(FocusMode mode)
{
    return configure(isFocusModeSupported(mode), "this focus mode", [&] { focusMode_ = mode; });
}

base::Result<void> CaptureDevice::setExposureMode(ExposureMode mode)
{
    return configure(isExposureModeSupported(mode), "this exposure mode", [&] { exposureMode_ = mode; });
}

base::Result<void> CaptureDevice::setWhiteBalanceMode(WhiteBalanceMode mode)
{
    return configure(isWhiteBalanceModeSupported(mode), "this white balance mode", [&] { whiteBalanceMode_ = mode; });
}

base::Point CaptureDevice::focusPointOfInterest() const
{
    std::lock_guard lock(mutex_);
    return focusPoint_;
}

base::Point CaptureDevice::exposurePointOfInterest() const
{
    std::lock_guard lock(mutex_);
    return exposurePoint_;
}

base::Result<void> CaptureDevice::setFocusPointOfInterest(base::Point point)
{
    return configure(description_.focusPointOfInterestSupported, "a focus point",
                     [&] { focusPoint_ = clampedToUnitSquare(point); });
}

base::Result<void> CaptureDevice::setExposurePointOfInterest(base::Point point)
{
    return configure(description_.exposurePointOfInterestSupported, "an exposure point",
                     [&] { exposurePoint_ = clampedToUnitSquare(point); });
}

bool CaptureDevice::isSubjectAreaChangeMonitoringEnabled() const
{
    std::lock_guard lock(mutex_);
    return subjectAreaChangeMonitoring_;
}

base::Result<void> CaptureDevice::setSubjectAreaChangeMonitoringEnabled(bool enabled)
{
    // This setting is always supported, so only a missing configuration lock can refuse it.
    return configure(true, "subject area monitoring", [&] { subjectAreaChangeMonitoring_ = enabled; });
}

bool CaptureDevice::isSmoothAutoFocusEnabled() const
{
    std::lock_guard lock(mutex_);
    return smoothAutoFocus_;
}

base::Result<void> CaptureDevice::setSmoothAutoFocusEnabled(bool enabled)
{
    return configure(description_.smoothAutoFocusSupported, "smooth auto-focus", [&] { smoothAutoFocus_ = enabled; });
}

bool CaptureDevice::automaticallyEnablesLowLightBoostWhenAvailable() const
{
    std::lock_guard lock(mutex_);
    return lowLightBoost_;
}

base::Result<void> CaptureDevice::setAutomaticallyEnablesLowLightBoostWhenAvailable(bool enabled)
{
    return configure(description_.lowLightBoostSupported, "low-light boost", [&] { lowLightBoost_ = enabled; });
}

CaptureFormat CaptureDevice::activeFormat() const
{
    std::lock_guard lock(mutex_);
    // A device with no formats returns a default-constructed format. Otherwise activeFormat_ must
    // index into the list.
    return description_.formats.empty() ? CaptureFormat{} : description_.formats[activeFormat_];
}

std::optional<std::size_t> CaptureDevice::indexOfFormat(const CaptureFormat& format) const
{
    const auto& formats = description_.formats;
    // Formats match on these five fields only; the zoom limit is not compared. When several
    // entries agree on them, the first listed wins.
    const auto found = std::find_if(formats.begin(), formats.end(), [&](const CaptureFormat& candidate) {
        return candidate.width == format.width && candidate.height == format.height
               && candidate.framesPerSecond == format.framesPerSecond && candidate.sampleRate == format.sampleRate
               && candidate.channels == format.channels;
    });
    if (found == formats.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - formats.begin());
}

// Callers hold mutex_ and pass a valid index. The zoom is clamped to the new format, so a zoom of
// 4 becomes 2 when the new limit is 2.
void CaptureDevice::activateFormat(std::size_t index)
{
    activeFormat_ = index;
    zoomFactor_ = std::clamp(zoomFactor_, 1.0, description_.formats[index].videoMaxZoomFactor);
}

base::Result<void> CaptureDevice::setActiveFormat(const CaptureFormat& format)
{
    const auto index = indexOfFormat(format);
    // *index is dereferenced only inside the change, which configure runs only when has_value()
    // was true.
    return configure(index.has_value(), "this format", [&] { activateFormat(*index); });
}

// Unlike setActiveFormat, this needs no configuration lock and quietly ignores a format that is
// not in the list.
void CaptureDevice::useFormatForSession(const CaptureFormat& format)
{
    // The lookup runs before taking mutex_, because indexOfFormat takes no lock itself and reads
    // only the description.
    const auto index = indexOfFormat(format);
    std::lock_guard lock(mutex_);
    if (index)
        activateFormat(*index);
}

double CaptureDevice::videoZoomFactor() const
{
    std::lock_guard lock(mutex_);
    return zoomFactor_;
}

base::Result<void> CaptureDevice::setVideoZoomFactor(double factor)
{
    return configure(description_.mediaType == MediaType::Video, "zoom", [&] {
        // The limit is read under mutex_, so it is the active format's limit at that moment.
        // std::max keeps the clamp bounds ordered. A factor of 7 with a limit of 5 gives 5, and a
        // non-finite factor resets to 1.
        const double maximum = description_.formats.empty() ? 1.0 : description_.formats[activeFormat_].videoMaxZoomFactor;
        zoomFactor_ = std::isfinite(factor) ? std::clamp(factor, 1.0, std::max(1.0, maximum)) : 1.0;
    });
}

base::Result<void> CaptureDevice::admitsInput() const
{
    std::lock_guard lock(mutex_);
    if (faults_.refuseInput)
        return base::Error::make(base::ErrorCode::Refused, "%@ refused an input", description_.localizedName);
    return {};
}

base::Result<std::unique_ptr<SampleSource>> CaptureDevice::openStream()
{
    // Faults are checked under the mutex, and the opener is then called without it, on a copy of
    // the active format.
    if (auto admitted = admitsInput(); !admitted)
        return admitted.error();
    // A missing opener, or one that returns null, ends as Unavailable.
    auto source = opener_ ? opener_(activeFormat()) : nullptr;
    if (!source)
        return base::Error::make(base::ErrorCode::Unavailable, "%@ cannot deliver", description_.localizedName);
    return source;
}

void CaptureDevice::setFaults(CaptureDeviceFaults faults)
{
    // Later calls to lockForConfiguration, admitsInput and openStream see the new faults. A
    // configuration lock already granted stays held.
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

}  // namespace media
