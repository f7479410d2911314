/*
 * Wraps an FFmpeg device input as a sample source. open() opens the input, and each nextSample()
 * call reads one frame, stamps it with the input's presentation time and converts it with the
 * converter matching the media type.
 */
#include "media/DeviceSource.h"

#include "base/Log.h"

#include "media/ffmpeg/BgraConverter.h"
#include "media/ffmpeg/DeviceInput.h"
#include "media/ffmpeg/FloatAudioConverter.h"

namespace media {

base::Result<std::unique_ptr<SampleSource>> DeviceSource::open(const DeviceInputSettings& settings, MediaType type,
                                                               std::shared_ptr<Clock> clock)
{
    // Audio passes 0 here, because its times are in the sample rate.
    const std::int32_t timescale = type == MediaType::Video ? videoTimescale : 0;
    auto input = ffmpeg::DeviceInput::open(settings, type, timescale, std::move(clock));
    if (!input)
        return input.error();
    return std::unique_ptr<SampleSource>(new DeviceSource(type, std::move(input).value()));
}

DeviceSource::DeviceSource(MediaType type, std::unique_ptr<ffmpeg::DeviceInput> input)
    : mediaType_(type), input_(std::move(input))
{
    // Exactly one converter exists, so nextSample() chooses by which pointer is set.
    if (type == MediaType::Video)
        videoConverter_ = std::make_unique<ffmpeg::BgraConverter>();
    else
        audioConverter_ = std::make_unique<ffmpeg::FloatAudioConverter>();
}

DeviceSource::~DeviceSource() = default;

std::shared_ptr<const SampleBuffer> DeviceSource::nextSample()
{
    const AVFrame* frame = input_->nextFrame();
    if (!frame)
        return nullptr;
    const MediaTime time = input_->presentationTime(*frame);
    // Video also needs the frame's duration; audio is converted with its time only.
    auto buffer = videoConverter_ ? videoConverter_->convert(*frame, time, input_->duration(*frame))
                                  : audioConverter_->convert(*frame, time);
    // The device keeps its format, so a frame that cannot be converted ends the stream.
    if (!buffer) {
        base::log("Capture input ended: its samples cannot be converted");
        // This is the same close that cancel() performs.
        input_->close();
    }
    return buffer;
}

void DeviceSource::cancel()
{
    input_->close();
}

}  // namespace media
