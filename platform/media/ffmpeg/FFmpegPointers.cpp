/*
 * Each deleter passes the address of its own pointer copy to FFmpeg's matching free or close call,
 * which frees the object.
 */
#include "media/ffmpeg/FFmpegPointers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media::ffmpeg {

void InputCloser::operator()(AVFormatContext* context) const
{
    // This is the input-side close; output muxers in PacketJoiner use their own closer.
    avformat_close_input(&context);
}

void PacketFree::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

void FrameFree::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

void CodecFree::operator()(AVCodecContext* context) const
{
    avcodec_free_context(&context);
}

void ParametersFree::operator()(AVCodecParameters* parameters) const
{
    avcodec_parameters_free(&parameters);
}

}  // namespace media::ffmpeg
