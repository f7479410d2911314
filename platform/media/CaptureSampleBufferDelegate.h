#pragma once

#include <memory>

#include "media/CaptureConnection.h"
#include "media/SampleBuffer.h"

namespace media {

class CaptureOutput;

// Receives the samples of a video or audio data output, on the output's queue.
class CaptureSampleBufferDelegate {
public:
    virtual ~CaptureSampleBufferDelegate() = default;
    virtual void captureOutputDidOutputSampleBuffer(CaptureOutput& output,
                                                    const std::shared_ptr<const SampleBuffer>& buffer,
                                                    const std::shared_ptr<CaptureConnection>& connection) = 0;
};

}  // namespace media
