#pragma once

#include <memory>

#include "media/MediaTime.h"
#include "media/SampleBuffer.h"

struct AVFrame;
struct SwsContext;

namespace media::ffmpeg {

// Turns decoded video frames of any pixel format into BGRA sample buffers of
// the same size.
class BgraConverter {
public:
    BgraConverter() = default;
    ~BgraConverter();
    BgraConverter(const BgraConverter&) = delete;
    BgraConverter& operator=(const BgraConverter&) = delete;

    // None when the frame's format cannot be converted.
    std::shared_ptr<const SampleBuffer> convert(const AVFrame& frame, MediaTime presentationTime, MediaTime duration);

private:
    SwsContext* scaler_ = nullptr;
};

}  // namespace media::ffmpeg
