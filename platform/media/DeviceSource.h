#pragma once

#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "media/Clock.h"
#include "media/DeviceInputSettings.h"
#include "media/SampleSource.h"

namespace media {

namespace ffmpeg {
class BgraConverter;
class DeviceInput;
class FloatAudioConverter;
}  // namespace ffmpeg

// The stream of a live input of FFmpeg's device library (a V4L2 camera, the
// sound server's microphone, lavfi's test sources), decoded into BGRA frames
// or interleaved float audio at the device's own rate and channels. Times are
// the device's timestamps moved onto the clock: the first sample is stamped
// with the clock's time when it arrives, later ones keep the device's spacing.
// The stream ends when the device fails or goes away.
class DeviceSource : public SampleSource {
public:
    static base::Result<std::unique_ptr<SampleSource>> open(const DeviceInputSettings& settings, MediaType type,
                                                            std::shared_ptr<Clock> clock);
    ~DeviceSource() override;

    MediaType mediaType() const override { return mediaType_; }
    std::shared_ptr<const SampleBuffer> nextSample() override;
    void cancel() override;

    // Video times are in this timescale, audio times in the sample rate.
    static constexpr std::int32_t videoTimescale = 600;

private:
    DeviceSource(MediaType type, std::unique_ptr<ffmpeg::DeviceInput> input);

    const MediaType mediaType_;
    std::unique_ptr<ffmpeg::DeviceInput> input_;
    std::unique_ptr<ffmpeg::BgraConverter> videoConverter_;
    std::unique_ptr<ffmpeg::FloatAudioConverter> audioConverter_;
};

}  // namespace media
