#pragma once

#include <filesystem>
#include <memory>

#include "base/Result.h"
#include "media/SampleBuffer.h"

namespace media {

namespace ffmpeg {
class StreamDecoder;
}

// Decodes the first audio track of a file (a movie or a sound) into buffers of
// interleaved floats in the format asked for, timed on the file's timeline.
class MovieAudioReader {
public:
    static base::Result<std::unique_ptr<MovieAudioReader>> open(const std::filesystem::path& path,
                                                               SampleBuffer::AudioFormat format);
    ~MovieAudioReader();
    MovieAudioReader(const MovieAudioReader&) = delete;
    MovieAudioReader& operator=(const MovieAudioReader&) = delete;

    const SampleBuffer::AudioFormat& format() const { return format_; }
    // The next run of samples; none at the end of the track or when the file is damaged.
    std::shared_ptr<const SampleBuffer> nextSamples();
    // The next run starts at the time (or at the track's start when that is later).
    void seekTo(MediaTime time);
    // Where the track ends as the file says, before the padding its encoder may
    // have added; invalid when the file does not say.
    MediaTime end() const;

private:
    struct Conversion;
    MovieAudioReader(std::unique_ptr<ffmpeg::StreamDecoder> decoder, std::unique_ptr<Conversion> conversion,
                     SampleBuffer::AudioFormat format);

    std::unique_ptr<ffmpeg::StreamDecoder> decoder_;
    std::unique_ptr<Conversion> conversion_;
    SampleBuffer::AudioFormat format_;
    MediaTime skipBefore_;
};

}  // namespace media
