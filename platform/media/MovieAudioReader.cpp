/*
 * Decodes a file's audio through ffmpeg::StreamDecoder and converts each frame with libswresample
 * into interleaved floats at the asked rate and channel count. open checks the format, opens the
 * decoder and prepares the Conversion before constructing the reader, so a constructed reader has
 * a prepared converter. nextSamples times each run by its frame's timestamp in sample frames and,
 * after seekTo, trims samples lying before the sought time.
 */
#include "media/MovieAudioReader.h"

#include <algorithm>
#include <vector>

#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

namespace media {

// Owns the SwrContext and frees it in its destructor, also when prepare failed partway; swr_free
// accepts a null context.
struct MovieAudioReader::Conversion {
    SwrContext* resampler = nullptr;

    ~Conversion() { swr_free(&resampler); }

    base::Result<void> prepare(const AVCodecContext& source, SampleBuffer::AudioFormat target)
    {
        AVChannelLayout layout;
        // The target layout is the default one for the asked channel count and the output is
        // packed floats (AV_SAMPLE_FMT_FLT), so samples alternate channel by channel.
        av_channel_layout_default(&layout, target.channels);
        const int status = swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_FLT, target.sampleRate,
                                               const_cast<AVChannelLayout*>(&source.ch_layout), source.sample_fmt, source.sample_rate, 0, nullptr);
        // The layout is only needed to set up the context, so it is released at once.
        av_channel_layout_uninit(&layout);
        if (status < 0)
            return ffmpeg::ffmpegError(status, "making the sample converter");
        if (const int initialised = swr_init(resampler); initialised < 0)
            return ffmpeg::ffmpegError(initialised, "making the sample converter");
        return {};
    }

    std::vector<float> convert(const AVFrame& frame, int channels)
    {
        // swr_get_out_samples gives an upper bound that includes samples the resampler still holds
        // from earlier frames; the vector is then shrunk to what swr_convert wrote.
        const int capacity = swr_get_out_samples(resampler, frame.nb_samples);
        std::vector<float> samples(static_cast<std::size_t>(std::max(capacity, 0)) * channels);
        auto* target = reinterpret_cast<std::uint8_t*>(samples.data());
        const int converted = swr_convert(resampler, &target, capacity,
                                          const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        // A negative result from swr_convert gives an empty vector, which nextSamples skips.
        samples.resize(static_cast<std::size_t>(std::max(converted, 0)) * channels);
        return samples;
    }
};

base::Result<std::unique_ptr<MovieAudioReader>> MovieAudioReader::open(const std::filesystem::path& path,
                                                                     SampleBuffer::AudioFormat format)
{
    // Rate and channel count are rejected up front since the reading code divides and sizes
    // buffers by them.
    if (format.sampleRate <= 0 || format.channels <= 0)
        return base::Error::make(base::ErrorCode::Invalid, "audio of %d channels at %d Hz", format.channels,
                                 format.sampleRate);
    auto decoder = ffmpeg::StreamDecoder::open(path, AVMEDIA_TYPE_AUDIO);
    if (!decoder)
        return decoder.error();
    auto conversion = std::make_unique<Conversion>();
    if (auto prepared = conversion->prepare(*(*decoder)->codec(), format); !prepared)
        return prepared.error();
    return std::unique_ptr<MovieAudioReader>(new MovieAudioReader(std::move(*decoder), std::move(conversion), format));
}

MovieAudioReader::MovieAudioReader(std::unique_ptr<ffmpeg::StreamDecoder> decoder,
                                   std::unique_ptr<Conversion> conversion, SampleBuffer::AudioFormat format)
    : decoder_(std::move(decoder)), conversion_(std::move(conversion)), format_(format)
{
}

MovieAudioReader::~MovieAudioReader() = default;

std::shared_ptr<const SampleBuffer> MovieAudioReader::nextSamples()
{
    while (const AVFrame* frame = decoder_->nextFrame()) {
        const MediaTime decoded = decoder_->timeOf(frame->best_effort_timestamp);
        // Times are moved to the output rate so that value counts sample frames; a frame without a
        // timestamp gets an invalid start and is never trimmed.
        MediaTime start = decoded.isValid() ? decoded.rescaled(format_.sampleRate) : MediaTime::invalid();
        auto samples = conversion_->convert(*frame, format_.channels);
        if (skipBefore_.isValid() && start.isValid()) {
            // Example at 48000 Hz: after seeking to 1 s (48000), a run starting at 47500 with 1024
            // frames loses 500 frames and starts at 48000; runs at or after the time lose none,
            // runs wholly before it become empty.
            const std::int64_t skip = std::clamp<std::int64_t>(skipBefore_.rescaled(format_.sampleRate).value - start.value,
                                                               0, static_cast<std::int64_t>(samples.size()) / format_.channels);
            samples.erase(samples.begin(), samples.begin() + skip * format_.channels);
            start.value += skip;
        }
        // Empty runs, trimmed away or held back by the resampler, are not handed out; the loop
        // decodes on.
        if (samples.empty())
            continue;
        return SampleBuffer::makeAudio(format_, std::move(samples), start);
    }
    return nullptr;
}

void MovieAudioReader::seekTo(MediaTime time)
{
    decoder_->seek(time);
    skipBefore_ = time;
}

MediaTime MovieAudioReader::end() const
{
    return decoder_->end();
}

}  // namespace media
