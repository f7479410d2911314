#pragma once

#include <filesystem>
#include <memory>

#include "base/Result.h"
#include "media/SampleBuffer.h"

namespace media {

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

private:
    struct Decoding;
    explicit MovieFrameReader(std::unique_ptr<Decoding> decoding);

    std::unique_ptr<Decoding> decoding_;
};

}  // namespace media
