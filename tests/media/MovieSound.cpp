/*
 * Decodes a movie's best audio stream to mono float samples and measures in them the sine tones a
 * test expects. decodeMovieSound passes each packet of that stream through the decoder and a
 * libswresample converter that outputs one float channel at the decoder's own rate. It takes the
 * start time from the first decoded frame's timestamp. sampleAt and timeOf map between seconds and
 * sample indices for the other functions. toneLevels gives a sliding RMS level, toneAround fits
 * one sine's amplitude and phase, and largestStray and switchBetweenTones compare the samples with
 * expected tones.
 */
#include "media/MovieSound.h"

#include "media/MovieInput.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

namespace mediatest {

namespace {

// swr_free takes the address of a pointer and nulls it, so it is given the deleter's local copy.
struct ResamplerFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

std::size_t sampleAt(const MovieSound& sound, double seconds)
{
    // Clamped to the range from 0 to the sample count, so loops bounded by it never read past the
    // samples; with start 0.5 s and rate 1000, 0.75 s gives index 250.
    const double index = std::max(0.0, (seconds - sound.start) * sound.sampleRate);
    return std::min(static_cast<std::size_t>(index), sound.samples.size());
}

double timeOf(const MovieSound& sound, std::size_t index)
{
    return sound.start + double(index) / sound.sampleRate;
}

base::Error unreadable(const std::filesystem::path& movie, const char* what)
{
    return base::Error::make(base::ErrorCode::Invalid, "%@: %@", movie.string(), what);
}

}  // namespace

base::Result<MovieSound> decodeMovieSound(const std::filesystem::path& movie)
{
    auto input = openMovie(movie);
    if (!input)
        return input.error();
    AVFormatContext* raw = input->get();
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0)
        return base::Error::make(base::ErrorCode::NotFound, "%@ has no sound", movie.string());
    const AVStream& stream = *raw->streams[index];
    const media::ffmpeg::Codec decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0)
        return unreadable(movie, "no decoder");
    // The time base is set on the decoder so that decoded frames carry timestamps in stream units,
    // which the start time below converts with the same time base.
    decoder->pkt_timebase = stream.time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return unreadable(movie, "the decoder does not open");

    SwrContext* resampler = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    // Converts from the decoder's channel layout and sample format to one float channel at an
    // unchanged rate, so the output rate equals sampleRate.
    if (swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, decoder->sample_rate, &decoder->ch_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr)
            < 0
        || swr_init(resampler) < 0)
        return unreadable(movie, "no sample converter");
    // From here on, the converter is freed on every return.
    const std::unique_ptr<SwrContext, ResamplerFree> converter(resampler);

    MovieSound sound;
    sound.sampleRate = decoder->sample_rate;
    const Packet packet(av_packet_alloc());
    const media::ffmpeg::Frame frame(av_frame_alloc());
    // Only the first decoded frame sets the start; if that frame has no timestamp, the start stays
    // at 0.
    bool first = true;
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (first && frame->pts != AV_NOPTS_VALUE)
                sound.start = double(frame->pts) * av_q2d(stream.time_base);
            first = false;
            // The buffer grows by the frame's sample count and the frame is converted straight
            // into that space; the buffer then shrinks to the count actually written, which drops
            // all of that space if swr_convert returns an error.
            const std::size_t had = sound.samples.size();
            sound.samples.resize(had + static_cast<std::size_t>(frame->nb_samples));
            auto* target = reinterpret_cast<std::uint8_t*>(sound.samples.data() + had);
            const int converted = swr_convert(converter.get(), &target, frame->nb_samples,
                                              const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
            sound.samples.resize(had + static_cast<std::size_t>(std::max(converted, 0)));
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        // Frames are drained after every accepted packet, since the decoder may hold several
        // frames per packet.
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) == 0)
            receive();
        av_packet_unref(packet.get());
    }
    // A null packet puts the decoder into draining mode, and the last receive collects the frames
    // it still holds.
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    return sound;
}

std::vector<double> toneLevels(const MovieSound& sound, double frequency, double amplitude, double until)
{
    // The window is two periods of the tone in samples, for example lround(2*44100/441) = 200 at
    // 441 Hz; it slides by a millisecond of samples, 44 at 44100 Hz.
    const auto window = static_cast<std::size_t>(std::lround(2 * sound.sampleRate / frequency));
    const std::size_t end = sampleAt(sound, until);
    // A sine of this amplitude has an RMS of amplitude divided by the square root of 2, so a
    // full-strength tone reads about 1.
    const double level = amplitude / std::numbers::sqrt2;
    std::vector<double> levels;
    for (std::size_t from = 0; from + window <= end; from += static_cast<std::size_t>(sound.sampleRate / 1000)) {
        double energy = 0;
        for (std::size_t i = from; i < from + window; ++i)
            energy += double(sound.samples[i]) * sound.samples[i];
        levels.push_back(std::sqrt(energy / double(window)) / level);
    }
    return levels;
}

double ExpectedTone::at(double t) const
{
    // A positive offset moves the sine earlier in the movie, because it evaluates the sine at t +
    // offset.
    return amplitude * std::sin(2 * std::numbers::pi * frequency * (t + offset));
}

ExpectedTone toneAround(const MovieSound& sound, double frequency, double at)
{
    // The window spans 10 ms either side of at, clamped to the sound.
    const std::size_t first = sampleAt(sound, at - 0.01);
    const std::size_t last = sampleAt(sound, at + 0.01);
    double sine = 0;
    double cosine = 0;
    // Projects the samples on sin and cos of the tone: for A·sin(ωt+φ) over whole cycles, the sine
    // sum is about count·A·cos(φ)/2 and the cosine sum is count·A·sin(φ)/2.
    for (std::size_t i = first; i < last; ++i) {
        const double radians = 2 * std::numbers::pi * frequency * timeOf(sound, i);
        sine += sound.samples[i] * std::sin(radians);
        cosine += sound.samples[i] * std::cos(radians);
    }
    // At least 1, so a window that lies wholly outside the sound gives amplitude 0 instead of a
    // division by zero.
    const double count = std::max<double>(1, double(last - first));
    const double phase = std::atan2(cosine, sine);
    // Amplitude is therefore 2·hypot/count, and dividing the phase by 2πf turns it into a time
    // offset, since A·sin(2πf(t + offset)) equals A·sin(2πft + φ).
    return {frequency, 2 * std::hypot(sine, cosine) / count, phase / (2 * std::numbers::pi * frequency)};
}

double largestStray(const MovieSound& sound, const ExpectedTone& before, const ExpectedTone& after, double at,
                    double from, double to)
{
    double largest = 0;
    for (std::size_t i = sampleAt(sound, from); i < sampleAt(sound, to); ++i) {
        const double t = timeOf(sound, i);
        // Each sample is compared with whichever tone applies at its own time: before until at,
        // after from then on.
        largest = std::max(largest, std::abs(sound.samples[i] - (t < at ? before : after).at(t)));
    }
    return largest / std::max(before.amplitude, after.amplitude);
}

ToneSwitch switchBetweenTones(const MovieSound& sound, const ExpectedTone& before, const ExpectedTone& after,
                              double from, double to)
{
    const std::size_t first = sampleAt(sound, from);
    const std::size_t last = sampleAt(sound, to);
    // The misfit of a switch: the first tone's before it and the second's after it.
    std::vector<double> beforeMisfit{0};
    // Running sums of squared misfit, each starting at 0, so that entry k holds the misfit of the
    // first k samples against that tone.
    std::vector<double> afterMisfit{0};
    for (std::size_t i = first; i < last; ++i) {
        const double t = timeOf(sound, i);
        beforeMisfit.push_back(beforeMisfit.back() + std::pow(sound.samples[i] - before.at(t), 2));
        afterMisfit.push_back(afterMisfit.back() + std::pow(sound.samples[i] - after.at(t), 2));
    }
    std::size_t best = 0;
    // Split 0, with the after tone throughout, is the starting best; only a strictly lower misfit
    // replaces it, so ties keep the earliest split.
    double lowest = afterMisfit.back();
    for (std::size_t split = 1; split < beforeMisfit.size(); ++split) {
        // The before tone up to split, plus the after tone from split to the end; with 3 samples,
        // split 1 costs beforeMisfit[1] + afterMisfit[3] - afterMisfit[1].
        const double misfit = beforeMisfit[split] + afterMisfit.back() - afterMisfit[split];
        if (misfit < lowest) {
            lowest = misfit;
            best = split;
        }
    }
    const double count = std::max<double>(1, double(last - first));
    // The misfit is the RMS of the residual over the whole range, relative to the larger
    // amplitude.
    return {timeOf(sound, first + best), std::sqrt(lowest / count) / std::max(before.amplitude, after.amplitude)};
}

}  // namespace mediatest
