#pragma once

#include "base/Result.h"

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;

namespace media::ffmpeg {

// One encoded stream of a movie being muxed: owns the codec context and hands
// every packet it yields to the muxer, interleaved.
class StreamEncoder {
public:
    virtual ~StreamEncoder();
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    AVStream* stream() const { return stream_; }
    // Encodes what the codec still holds.
    base::Result<void> flush();

protected:
    explicit StreamEncoder(AVFormatContext* muxer);

    // Makes the context for the codec; the subclass fills it in, then calls open().
    AVCodecContext* allocateContext(const AVCodec* codec);
    // Opens the codec with the options (an AVDictionary**) and adds the stream.
    base::Result<void> open(void* options);
    // Sends one frame (none: the end) and writes every packet that results.
    base::Result<void> encode(AVFrame* frame);

    AVCodecContext* context_ = nullptr;
    // In the codec's time base, for packets the codec leaves without one.
    long long packetDuration_ = 0;

private:
    AVFormatContext* muxer_;
    AVStream* stream_ = nullptr;
};

}  // namespace media::ffmpeg
