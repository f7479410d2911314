/*
 * Owns an encoder's codec context and turns frames into packets written to a muxer. A subclass
 * calls allocateContext(), fills the context in, then calls open(), which opens the codec and only
 * then adds a muxer stream described from it. encode() and flush() use both the context and that
 * stream, so they need this order.
 */
#include "media/ffmpeg/StreamEncoder.h"

#include "media/ffmpeg/FFmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media::ffmpeg {

StreamEncoder::StreamEncoder(AVFormatContext* muxer) : muxer_(muxer) {}

StreamEncoder::~StreamEncoder()
{
    avcodec_free_context(&context_);
}

AVCodecContext* StreamEncoder::allocateContext(const AVCodec* codec)
{
    context_ = avcodec_alloc_context3(codec);
    // Formats that keep codec headers once in the container ask the encoder to put them in
    // extradata rather than in the packets.
    if (context_ && (muxer_->oformat->flags & AVFMT_GLOBALHEADER))
        context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return context_;
}

base::Result<void> StreamEncoder::open(void* options)
{
    if (const int status = avcodec_open2(context_, context_->codec, static_cast<AVDictionary**>(options)); status < 0)
        return ffmpegError(status, "opening the encoder");
    stream_ = avformat_new_stream(muxer_, nullptr);
    if (!stream_)
        return ffmpegError(AVERROR(ENOMEM), "adding a stream");
    // The stream takes the time base the codec settled on when opened. The muxer may still change
    // it when it writes its header, which is why encode() rescales every packet.
    stream_->time_base = context_->time_base;
    if (const int status = avcodec_parameters_from_context(stream_->codecpar, context_); status < 0)
        return ffmpegError(status, "describing the stream");
    return {};
}

base::Result<void> StreamEncoder::encode(AVFrame* frame)
{
    // AVERROR_EOF here means the encoder was already flushed, so a second flush only finds no
    // packets below.
    if (const int status = avcodec_send_frame(context_, frame); status < 0 && status != AVERROR_EOF)
        return ffmpegError(status, "encoding");
    AVPacket* packet = av_packet_alloc();
    base::Result<void> result;
    for (;;) {
        const int status = avcodec_receive_packet(context_, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            break;
        if (status < 0) {
            result = ffmpegError(status, "encoding");
            break;
        }
        // When the codec leaves a packet without a duration, the subclass's per-frame duration is
        // used; it is in the codec time base, so it is set before rescaling.
        if (packet->duration == 0)
            packet->duration = packetDuration_;
        av_packet_rescale_ts(packet, context_->time_base, stream_->time_base);
        packet->stream_index = stream_->index;
        // The interleaving writer takes the packet's data and leaves it blank, so the same packet
        // can take the next receive.
        if (const int written = av_interleaved_write_frame(muxer_, packet); written < 0) {
            result = ffmpegError(written, "writing a packet");
            break;
        }
    }
    av_packet_free(&packet);
    return result;
}

base::Result<void> StreamEncoder::flush()
{
    return encode(nullptr);
}

}  // namespace media::ffmpeg
