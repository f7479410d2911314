/*
 * Deleters and unique_ptr aliases that own FFmpeg's format contexts, packets, frames, codec
 * contexts and codec parameters, so every early return in a caller frees what it allocated. Only
 * forward declarations of the FFmpeg structs appear here, and the deleter bodies are in the source
 * file, so code that includes this header does not pull in FFmpeg's headers.
 */
#pragma once

#include <memory>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace media::ffmpeg {

// Owners of FFmpeg's objects, each freed the way FFmpeg frees its kind.
struct InputCloser {
    void operator()(AVFormatContext* context) const;
};
struct PacketFree {
    void operator()(AVPacket* packet) const;
};
struct FrameFree {
    void operator()(AVFrame* frame) const;
};
struct CodecFree {
    void operator()(AVCodecContext* context) const;
};
struct ParametersFree {
    void operator()(AVCodecParameters* parameters) const;
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Parameters = std::unique_ptr<AVCodecParameters, ParametersFree>;

}  // namespace media::ffmpeg
