/*
 * Converts decoded audio frames to interleaved float sample buffers through one libswresample
 * context that is kept between calls. convert calls prepareFor, which rebuilds the resampler only
 * when the frame's sample format, rate or channel count differs from the cached ones. Input and
 * output use the same layout and rate, so only the sample format and the interleaving change.
 */
#include "media/ffmpeg/FloatAudioConverter.h"

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace media::ffmpeg {

namespace {

// Sound servers name only the number of channels; the resampler wants a layout.
AVChannelLayout layoutOf(const AVFrame& frame)
{
    AVChannelLayout layout{};
    // A frame with unspecified channel order, or whose layout cannot be copied, gets the default
    // layout for its channel count; for example, 2 channels become standard stereo.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&layout, &frame.ch_layout) < 0)
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    return layout;
}

}  // namespace

FloatAudioConverter::~FloatAudioConverter()
{
    swr_free(&resampler_);
}

bool FloatAudioConverter::prepareFor(const AVFrame& frame)
{
    const int channels = frame.ch_layout.nb_channels;
    if (resampler_ && frame.format == inputFormat_ && frame.sample_rate == sampleRate_ && channels == channels_)
        return true;
    // The old resampler is freed first, so a failed rebuild leaves resampler_ null and the next
    // frame tries again.
    swr_free(&resampler_);
    AVChannelLayout layout = layoutOf(frame);
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool made = swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_FLT, frame.sample_rate, &layout, format,
                                          frame.sample_rate, 0, nullptr)
                          == 0
                      && swr_init(resampler_) == 0;
    // The local layout copy is released on success and on failure alike.
    av_channel_layout_uninit(&layout);
    // On failure the cached format, rate and channels keep their old values, but because
    // resampler_ is null the cache check at the top fails on the next call.
    if (!made) {
        swr_free(&resampler_);
        return false;
    }
    inputFormat_ = frame.format;
    sampleRate_ = frame.sample_rate;
    channels_ = channels;
    return true;
}

std::shared_ptr<const SampleBuffer> FloatAudioConverter::convert(const AVFrame& frame, MediaTime presentationTime)
{
    // Frames with zero or negative sample counts return null, as do formats the resampler cannot
    // take.
    if (frame.nb_samples <= 0 || !prepareFor(frame))
        return nullptr;
    // The output holds nb_samples × channels floats; for example, 1024 stereo samples need 2048
    // floats in one interleaved plane, so there is a single target pointer.
    std::vector<float> samples(static_cast<std::size_t>(frame.nb_samples) * channels_);
    auto* target = reinterpret_cast<std::uint8_t*>(samples.data());
    // Planar formats have one data plane per channel and packed formats have one plane in total,
    // so only that many input pointers are taken from extended_data.
    const int planes = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format)) ? channels_ : 1;
    std::vector<const std::uint8_t*> input(frame.extended_data, frame.extended_data + planes);
    const int converted = swr_convert(resampler_, &target, frame.nb_samples, input.data(), frame.nb_samples);
    if (converted < 0)
        return nullptr;
    // The buffer is trimmed to the count the resampler actually wrote.
    samples.resize(static_cast<std::size_t>(converted) * channels_);
    return SampleBuffer::makeAudio({sampleRate_, channels_}, std::move(samples), presentationTime);
}

}  // namespace media::ffmpeg
