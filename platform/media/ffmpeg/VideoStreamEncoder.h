#pragma once

#include <cstdint>
#include <memory>

#include "media/MovieWriterSettings.h"
#include "media/SampleBuffer.h"
#include "media/ffmpeg/StreamEncoder.h"

struct SwsContext;

namespace media::ffmpeg {

// The H.264 track of a movie: BGRA frames in, converted to 4:2:0 and encoded,
// with the settings' transform stored as the track's display matrix.
class VideoStreamEncoder : public StreamEncoder {
public:
    static constexpr int timescale = 90000;

    static base::Result<std::unique_ptr<VideoStreamEncoder>> create(AVFormatContext* muxer,
                                                                    const MovieWriterSettings& settings);
    ~VideoStreamEncoder() override;

    // `pts` counts ticks of `timescale` from the start of the movie.
    base::Result<void> append(const SampleBuffer& frame, std::int64_t pts);

private:
    explicit VideoStreamEncoder(AVFormatContext* muxer) : StreamEncoder(muxer) {}
    base::Result<void> configure(const MovieWriterSettings& settings);

    SwsContext* scaler_ = nullptr;
    AVFrame* frame_ = nullptr;
};

}  // namespace media::ffmpeg
