#pragma once

#include <memory>
#include <optional>

#include "base/Error.h"
#include "base/Value.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"

// What the capture engine reports. Every method is optional: the notifications
// do nothing unless overridden, and the two queries answer none ("not
// implemented") unless overridden, which the engine treats as no GPS data.
class CWCameraManagerDelegate {
public:
    virtual ~CWCameraManagerDelegate() = default;

    virtual void captureImageDidStart() {}
    virtual void captureImageDataDidFinish(const graphics::EncodedData& /*jpeg*/,
                                           const base::Value::Dictionary& /*metadata*/)
    {
    }
    virtual void burstModeCaptureImageDidFinish(const std::shared_ptr<graphics::Image>& /*image*/,
                                                const base::Value::Dictionary& /*metadata*/)
    {
    }
    virtual void captureImageFailedWithError(const base::Error& /*error*/) {}
    virtual void someOtherError(const base::Error& /*error*/) {}
    virtual void acquiringDeviceLockFailedWithError(const base::Error& /*error*/) {}
    virtual std::optional<bool> geoTagEnabled() { return std::nullopt; }
    virtual std::optional<base::Value::Dictionary> getGPSDictionary() { return std::nullopt; }
    virtual void didReceiveVideoFrameAtSecond(double /*seconds*/) {}
    virtual void didReachMaxVideoDuration() {}
    virtual void didTakeImageForBlur(const std::shared_ptr<graphics::Image>& /*image*/) {}
    virtual void captureSessionDidStartRunning() {}
    virtual void captureSessionDidStopRunning() {}
    virtual void captureSessionWasInterrupted() {}
    virtual void captureSessionInterruptionEnded() {}
    virtual void captureSessioRuntimeError() {}
};
