#pragma once

#include <memory>

#include "media/MediaType.h"
#include "media/SampleBuffer.h"

namespace media {

// A live stream of samples from one capture device, opened by the device.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual MediaType mediaType() const = 0;
    // Waits until the next sample has been captured and answers it; none once the
    // stream has ended or failed.
    virtual std::shared_ptr<const SampleBuffer> nextSample() = 0;
    // Ends the stream from another thread: a waiting or later nextSample() answers none.
    virtual void cancel() = 0;
};

}  // namespace media
