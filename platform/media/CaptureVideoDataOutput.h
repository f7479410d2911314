#pragma once

#include <atomic>
#include <memory>

#include "base/Value.h"
#include "media/CaptureDataOutput.h"

namespace media {

// The camera's frames in 32-bit BGRA for a delegate.
class CaptureVideoDataOutput : public CaptureDataOutput {
public:
    static std::shared_ptr<CaptureVideoDataOutput> create();

    MediaType acceptedMediaType() const override { return MediaType::Video; }

    // On at first: a frame that finds the delegate busy is dropped.
    bool alwaysDiscardsLateVideoFrames() const { return discardsLate_; }
    void setAlwaysDiscardsLateVideoFrames(bool discards) { discardsLate_ = discards; }

    // "PixelFormatType" "BGRA", and "Width" and "Height" of the frames the
    // connected camera delivers now (0 without a camera).
    base::Value::Dictionary videoSettings() const;

protected:
    CaptureConnection::Capabilities connectionCapabilities() const override { return {false, true}; }
    bool discardsLateSamples() const override { return discardsLate_; }

private:
    CaptureVideoDataOutput() = default;

    std::atomic<bool> discardsLate_{true};
};

}  // namespace media
