/*
 * Turns a movie's decoded video frames into BGRA sample buffers through ffmpeg::StreamDecoder and
 * ffmpeg::BgraConverter, each timed by its frame's best-effort timestamp.
 */
#include "media/MovieFrameReader.h"

#include "media/ffmpeg/BgraConverter.h"
#include "media/ffmpeg/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace media {

base::Result<std::unique_ptr<MovieFrameReader>> MovieFrameReader::open(const std::filesystem::path& path)
{
    auto decoder = ffmpeg::StreamDecoder::open(path, AVMEDIA_TYPE_VIDEO);
    if (!decoder)
        return decoder.error();
    return std::unique_ptr<MovieFrameReader>(
        new MovieFrameReader(std::move(*decoder), std::make_unique<ffmpeg::BgraConverter>()));
}

MovieFrameReader::MovieFrameReader(std::unique_ptr<ffmpeg::StreamDecoder> decoder,
                                   std::unique_ptr<ffmpeg::BgraConverter> converter)
    : decoder_(std::move(decoder)), converter_(std::move(converter))
{
}

MovieFrameReader::~MovieFrameReader() = default;

std::shared_ptr<const SampleBuffer> MovieFrameReader::nextFrame()
{
    while (const AVFrame* frame = decoder_->nextFrame()) {
        const MediaTime time = decoder_->timeOf(frame->best_effort_timestamp);
        // After seekTo, frames the decoder gives from before the sought time are dropped; a frame
        // with an invalid time orders before any valid one and is dropped too.
        if (skipBefore_.isValid() && time < skipBefore_)
            continue;
        // The frame's packet duration goes through timeOf like its timestamp, so both are in the
        // same stream time.
        return converter_->convert(*frame, time, decoder_->timeOf(frame->pkt_duration));
    }
    return nullptr;
}

void MovieFrameReader::seekTo(MediaTime time)
{
    decoder_->seek(time);
    skipBefore_ = time;
}

}  // namespace media
