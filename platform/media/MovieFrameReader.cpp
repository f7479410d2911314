#include "media/MovieFrameReader.h"

#include <vector>

#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/LibrarySetup.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace media {

struct MovieFrameReader::Decoding {
    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int streamIndex = -1;
    bool draining = false;

    ~Decoding()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }

    // Feeds the decoder the next packet of the track, or the end.
    void feed()
    {
        while (!draining) {
            if (av_read_frame(input, packet) < 0) {
                avcodec_send_packet(decoder, nullptr);
                draining = true;
                return;
            }
            const bool ours = packet->stream_index == streamIndex;
            if (ours)
                avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            if (ours)
                return;
        }
    }

    std::shared_ptr<const SampleBuffer> toBuffer()
    {
        const int width = frame->width, height = frame->height;
        scaler = sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(frame->format), width, height,
                                      AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return nullptr;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        std::uint8_t* target[1] = {pixels.data()};
        const int targetStride[1] = {width * 4};
        sws_scale(scaler, frame->data, frame->linesize, 0, height, target, targetStride);
        const AVRational base = input->streams[streamIndex]->time_base;
        const std::int64_t pts = frame->best_effort_timestamp;
        return SampleBuffer::makeVideo(width, height, std::move(pixels), MediaTime::make(pts * base.num, base.den),
                                       MediaTime::make(frame->pkt_duration * base.num, base.den));
    }
};

base::Result<std::unique_ptr<MovieFrameReader>> MovieFrameReader::open(const std::filesystem::path& path)
{
    ffmpeg::prepareLibrary();
    auto decoding = std::make_unique<Decoding>();
    const std::string file = path.string();
    if (const int status = avformat_open_input(&decoding->input, file.c_str(), nullptr, nullptr); status < 0)
        return ffmpeg::ffmpegError(status, "opening " + file);
    if (const int status = avformat_find_stream_info(decoding->input, nullptr); status < 0)
        return ffmpeg::ffmpegError(status, "reading the streams of " + file);
    const AVCodec* codec = nullptr;
    decoding->streamIndex = av_find_best_stream(decoding->input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (decoding->streamIndex < 0)
        return ffmpeg::ffmpegError(decoding->streamIndex, "finding the video of " + file);
    decoding->decoder = avcodec_alloc_context3(codec);
    if (!decoding->decoder)
        return ffmpeg::ffmpegError(AVERROR(ENOMEM), "making a decoder");
    avcodec_parameters_to_context(decoding->decoder, decoding->input->streams[decoding->streamIndex]->codecpar);
    if (const int status = avcodec_open2(decoding->decoder, codec, nullptr); status < 0)
        return ffmpeg::ffmpegError(status, "opening the decoder of " + file);
    return std::unique_ptr<MovieFrameReader>(new MovieFrameReader(std::move(decoding)));
}

MovieFrameReader::MovieFrameReader(std::unique_ptr<Decoding> decoding) : decoding_(std::move(decoding)) {}

MovieFrameReader::~MovieFrameReader() = default;

std::shared_ptr<const SampleBuffer> MovieFrameReader::nextFrame()
{
    for (;;) {
        const int status = avcodec_receive_frame(decoding_->decoder, decoding_->frame);
        if (status == 0) {
            auto buffer = decoding_->toBuffer();
            av_frame_unref(decoding_->frame);
            return buffer;
        }
        if (status != AVERROR(EAGAIN) || decoding_->draining)
            return nullptr;
        decoding_->feed();
    }
}

}  // namespace media
