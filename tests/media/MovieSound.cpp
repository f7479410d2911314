#include "media/MovieSound.h"

#include "media/MovieInput.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

namespace mediatest {

namespace {

struct DecoderFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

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
    const std::unique_ptr<AVCodecContext, DecoderFree> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0)
        return unreadable(movie, "no decoder");
    decoder->pkt_timebase = stream.time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return unreadable(movie, "the decoder does not open");

    SwrContext* resampler = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, decoder->sample_rate, &decoder->ch_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr)
            < 0
        || swr_init(resampler) < 0)
        return unreadable(movie, "no sample converter");
    const std::unique_ptr<SwrContext, ResamplerFree> converter(resampler);

    MovieSound sound;
    sound.sampleRate = decoder->sample_rate;
    const Packet packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    bool first = true;
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (first && frame->pts != AV_NOPTS_VALUE)
                sound.start = double(frame->pts) * av_q2d(stream.time_base);
            first = false;
            const std::size_t had = sound.samples.size();
            sound.samples.resize(had + static_cast<std::size_t>(frame->nb_samples));
            auto* target = reinterpret_cast<std::uint8_t*>(sound.samples.data() + had);
            const int converted = swr_convert(converter.get(), &target, frame->nb_samples,
                                              const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
            sound.samples.resize(had + static_cast<std::size_t>(std::max(converted, 0)));
        }
    };
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) == 0)
            receive();
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    return sound;
}

}  // namespace mediatest
