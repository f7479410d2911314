#pragma once

#include <filesystem>
#include <memory>

#include "base/Result.h"
#include "media/MediaTime.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace media::ffmpeg {

// Decodes the best stream of one kind (an AVMediaType) of a file into frames,
// in presentation order.
class StreamDecoder {
public:
    static base::Result<std::unique_ptr<StreamDecoder>> open(const std::filesystem::path& path, int mediaType);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // The next decoded frame, valid until the next call; none at the end or on damage.
    AVFrame* nextFrame();
    // Moves to the last key frame at or before the time; frames before it come
    // out of nextFrame() and are the caller's to skip.
    void seek(MediaTime time);
    // A timestamp of the stream's time base as a time.
    MediaTime timeOf(long long timestamp) const;
    // Where the stream's time range ends, as the file says; invalid when it does not say.
    MediaTime end() const;
    AVCodecContext* codec() const { return decoder_; }

private:
    StreamDecoder() = default;
    void feed();

    AVFormatContext* input_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int streamIndex_ = -1;
    bool draining_ = false;
};

}  // namespace media::ffmpeg
