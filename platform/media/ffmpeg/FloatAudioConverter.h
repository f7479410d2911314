#pragma once

#include <memory>

#include "media/MediaTime.h"
#include "media/SampleBuffer.h"

struct AVFrame;
struct SwrContext;

namespace media::ffmpeg {

// Turns decoded audio frames of any sample format into sample buffers of
// interleaved floats, at the frames' own rate and channel count.
class FloatAudioConverter {
public:
    FloatAudioConverter() = default;
    ~FloatAudioConverter();
    FloatAudioConverter(const FloatAudioConverter&) = delete;
    FloatAudioConverter& operator=(const FloatAudioConverter&) = delete;

    // None when the frame's format cannot be converted.
    std::shared_ptr<const SampleBuffer> convert(const AVFrame& frame, MediaTime presentationTime);

private:
    // Makes the resampler for frames like this one unless it is made already.
    bool prepareFor(const AVFrame& frame);

    SwrContext* resampler_ = nullptr;
    int inputFormat_ = -1;
    int sampleRate_ = 0;
    int channels_ = 0;
};

}  // namespace media::ffmpeg
