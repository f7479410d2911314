#pragma once

#include <filesystem>
#include <memory>

#include "base/Result.h"
#include "media/SampleBuffer.h"

namespace media {

namespace ffmpeg {
class BgraConverter;
class StreamDecoder;
}

// Decodes the first video track of a movie, frame by frame in presentation
// order, into BGRA buffers timed on the movie's timeline.
class MovieFrameReader {
public:
    static base::Result<std::unique_ptr<MovieFrameReader>> open(const std::filesystem::path& path);
    ~MovieFrameReader();
    MovieFrameReader(const MovieFrameReader&) = delete;
    MovieFrameReader& operator=(const MovieFrameReader&) = delete;

    // The next frame; none at the end of the track or when the file is damaged.
    std::shared_ptr<const SampleBuffer> nextFrame();
    // The next frame is the first one showing at or after the time.
    void seekTo(MediaTime time);

private:
    MovieFrameReader(std::unique_ptr<ffmpeg::StreamDecoder> decoder, std::unique_ptr<ffmpeg::BgraConverter> converter);

    std::unique_ptr<ffmpeg::StreamDecoder> decoder_;
    std::unique_ptr<ffmpeg::BgraConverter> converter_;
    MediaTime skipBefore_;
};

}  // namespace media
