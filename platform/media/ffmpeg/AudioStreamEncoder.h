#pragma once

#include <cstdint>
#include <memory>

#include "media/MovieWriterSettings.h"
#include "media/SampleBuffer.h"
#include "media/ffmpeg/StreamEncoder.h"

struct AVAudioFifo;
struct SwrContext;

namespace media::ffmpeg {

// The AAC track of a movie: interleaved float samples in, gathered into the
// encoder's frame size. Samples are laid end to end from the first one's time.
class AudioStreamEncoder : public StreamEncoder {
public:
    static base::Result<std::unique_ptr<AudioStreamEncoder>> create(AVFormatContext* muxer,
                                                                    const MovieWriterSettings& settings);
    ~AudioStreamEncoder() override;

    // `pts` counts sample frames from the start of the movie; only the first one's is used.
    base::Result<void> append(const SampleBuffer& samples, std::int64_t pts);
    // Encodes the samples still gathered, then what the codec holds.
    base::Result<void> finish();

private:
    explicit AudioStreamEncoder(AVFormatContext* muxer) : StreamEncoder(muxer) {}
    base::Result<void> configure(const MovieWriterSettings& settings);
    base::Result<void> encodeGathered(int minimumFrames);

    SwrContext* converter_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    std::int64_t nextPts_ = -1;
};

}  // namespace media::ffmpeg
