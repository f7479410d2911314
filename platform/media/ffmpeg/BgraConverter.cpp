/*
 * Converts each frame to BGRA at its own size through one swscale context, which
 * sws_getCachedContext reuses while the size and format stay the same and replaces otherwise.
 */
#include "media/ffmpeg/BgraConverter.h"

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace media::ffmpeg {

BgraConverter::~BgraConverter()
{
    sws_freeContext(scaler_);
}

std::shared_ptr<const SampleBuffer> BgraConverter::convert(const AVFrame& frame, MediaTime presentationTime,
                                                           MediaTime duration)
{
    const int width = frame.width, height = frame.height;
    scaler_ = sws_getCachedContext(scaler_, width, height, static_cast<AVPixelFormat>(frame.format), width, height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        return nullptr;
    // Rows are packed without padding: a 640 by 480 frame takes 2560 bytes a row, 1228800 in all.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* target[1] = {pixels.data()};
    const int targetStride[1] = {width * 4};
    sws_scale(scaler_, frame.data, frame.linesize, 0, height, target, targetStride);
    return SampleBuffer::makeVideo(width, height, std::move(pixels), presentationTime, duration);
}

}  // namespace media::ffmpeg
