/*
 * Reads a file's packets and decodes those of one stream into frames, one at a time. open() picks
 * the stream, discards the others, probes the stream info and opens the decoder. nextFrame() asks
 * the decoder for a frame and, while the decoder wants input, has feed() read packets until one of
 * the stream's is sent or the file ends; at the end a null packet starts draining. seek() moves
 * the reader and flushes the decoder, so decoding restarts from a key frame.
 */
#include "media/ffmpeg/StreamDecoder.h"

#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/LibrarySetup.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media::ffmpeg {

base::Result<std::unique_ptr<StreamDecoder>> StreamDecoder::open(const std::filesystem::path& path, int mediaType)
{
    prepareLibrary();
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder());
    const std::string file = path.string();
    // From here any early return leaves the partly built decoder to its destructor, whose FFmpeg
    // free calls accept fields still null.
    if (const int status = avformat_open_input(&decoder->input_, file.c_str(), nullptr, nullptr); status < 0)
        return ffmpegError(status, "opening " + file);
    const AVCodec* codec = nullptr;
    // This also yields the stream's decoder in codec. A negative result is an FFmpeg error code
    // and is passed on as one.
    decoder->streamIndex_ =
        av_find_best_stream(decoder->input_, static_cast<AVMediaType>(mediaType), -1, -1, &codec, 0);
    if (decoder->streamIndex_ < 0)
        return ffmpegError(decoder->streamIndex_, "finding the stream to decode in " + file);
    // Probing decodes a little of every stream it looks at: only the one read is worth it.
    for (unsigned index = 0; index < decoder->input_->nb_streams; ++index)
        if (static_cast<int>(index) != decoder->streamIndex_)
            decoder->input_->streams[index]->discard = AVDISCARD_ALL;
    if (const int status = avformat_find_stream_info(decoder->input_, nullptr); status < 0)
        return ffmpegError(status, "reading the streams of " + file);
    decoder->decoder_ = avcodec_alloc_context3(codec);
    decoder->packet_ = av_packet_alloc();
    decoder->frame_ = av_frame_alloc();
    if (!decoder->decoder_ || !decoder->packet_ || !decoder->frame_)
        return ffmpegError(AVERROR(ENOMEM), "making a decoder");
    avcodec_parameters_to_context(decoder->decoder_, decoder->input_->streams[decoder->streamIndex_]->codecpar);
    // The packet time base lets the decoder read packet timestamps in the stream's own base, so
    // frame timestamps come out in that base too, which is the base timeOf() converts from.
    decoder->decoder_->pkt_timebase = decoder->input_->streams[decoder->streamIndex_]->time_base;
    if (const int status = avcodec_open2(decoder->decoder_, codec, nullptr); status < 0)
        return ffmpegError(status, "opening the decoder of " + file);
    return decoder;
}

StreamDecoder::~StreamDecoder()
{
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&input_);
}

// Reads packets until one of the stream's is sent to the decoder, unreferencing the others. At the
// end of the file or on a read error, it sends a null packet instead, which puts the decoder into
// draining so it hands out what it still holds.
void StreamDecoder::feed()
{
    while (!draining_) {
        if (av_read_frame(input_, packet_) < 0) {
            avcodec_send_packet(decoder_, nullptr);
            draining_ = true;
            return;
        }
        const bool ours = packet_->stream_index == streamIndex_;
        if (ours)
            avcodec_send_packet(decoder_, packet_);
        av_packet_unref(packet_);
        if (ours)
            return;
    }
}

AVFrame* StreamDecoder::nextFrame()
{
    av_frame_unref(frame_);
    for (;;) {
        const int status = avcodec_receive_frame(decoder_, frame_);
        if (status == 0)
            return frame_;
        // EAGAIN means the decoder needs input; once draining, no more will come. Any other
        // status, the end of the stream included, ends the frames.
        if (status != AVERROR(EAGAIN) || draining_)
            return nullptr;
        feed();
    }
}

void StreamDecoder::seek(MediaTime time)
{
    if (!time.isValid())
        return;
    const AVRational base = input_->streams[streamIndex_]->time_base;
    // For example, 2.5 s given as 5 in timescale 2, against a 1/90000 base, gives 5 × 90000 / 2 =
    // 225000.
    const std::int64_t target = av_rescale_q(time.value, AVRational{1, time.timescale}, base);
    av_seek_frame(input_, streamIndex_, target, AVSEEK_FLAG_BACKWARD);
    // Flushing drops frames decoded before the seek. Clearing draining_ lets feed() read again
    // after an earlier end of file.
    avcodec_flush_buffers(decoder_);
    draining_ = false;
}

MediaTime StreamDecoder::timeOf(long long timestamp) const
{
    const AVRational base = input_->streams[streamIndex_]->time_base;
    if (timestamp == AV_NOPTS_VALUE)
        return MediaTime::invalid();
    return MediaTime::make(timestamp * base.num, base.den);
}

MediaTime StreamDecoder::end() const
{
    const AVStream& stream = *input_->streams[streamIndex_];
    const MediaTime duration = timeOf(stream.duration);
    if (!duration.isValid())
        return duration;
    const MediaTime start = timeOf(stream.start_time);
    // A stream without a start time counts from zero; for example, a start of 0.5 s and a duration
    // of 10 s end at 10.5 s.
    return (start.isValid() ? start : MediaTime::zero()) + duration;
}

}  // namespace media::ffmpeg
