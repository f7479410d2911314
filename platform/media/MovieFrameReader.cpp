#include "media/MovieFrameReader.h"

#include <vector>

#include "media/ffmpeg/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace media {

struct MovieFrameReader::Scaling {
    SwsContext* scaler = nullptr;

    ~Scaling() { sws_freeContext(scaler); }

    std::vector<std::uint8_t> toBGRA(const AVFrame& frame)
    {
        const int width = frame.width, height = frame.height;
        scaler = sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(frame.format), width, height,
                                      AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return {};
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        std::uint8_t* target[1] = {pixels.data()};
        const int targetStride[1] = {width * 4};
        sws_scale(scaler, frame.data, frame.linesize, 0, height, target, targetStride);
        return pixels;
    }
};

base::Result<std::unique_ptr<MovieFrameReader>> MovieFrameReader::open(const std::filesystem::path& path)
{
    auto decoder = ffmpeg::StreamDecoder::open(path, AVMEDIA_TYPE_VIDEO);
    if (!decoder)
        return decoder.error();
    return std::unique_ptr<MovieFrameReader>(
        new MovieFrameReader(std::move(*decoder), std::make_unique<Scaling>()));
}

MovieFrameReader::MovieFrameReader(std::unique_ptr<ffmpeg::StreamDecoder> decoder, std::unique_ptr<Scaling> scaling)
    : decoder_(std::move(decoder)), scaling_(std::move(scaling))
{
}

MovieFrameReader::~MovieFrameReader() = default;

std::shared_ptr<const SampleBuffer> MovieFrameReader::nextFrame()
{
    while (const AVFrame* frame = decoder_->nextFrame()) {
        const MediaTime time = decoder_->timeOf(frame->best_effort_timestamp);
        if (skipBefore_.isValid() && time < skipBefore_)
            continue;
        return SampleBuffer::makeVideo(frame->width, frame->height, scaling_->toBGRA(*frame), time,
                                       decoder_->timeOf(frame->pkt_duration));
    }
    return nullptr;
}

void MovieFrameReader::seekTo(MediaTime time)
{
    decoder_->seek(time);
    skipBefore_ = time;
}

}  // namespace media
