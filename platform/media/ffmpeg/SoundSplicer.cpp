#include "media/ffmpeg/SoundSplicer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "media/ffmpeg/AacEncoding.h"
#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/FFmpegPointers.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace media::ffmpeg {

namespace {

// Sound the encoder is given before and after the frames it makes, so that they
// are coded as they would be in the middle of the sound.
constexpr std::int64_t kLeadFrames = 8;
constexpr std::int64_t kTrailFrames = 2;
// Frames between the cut and the copied frames on each side: an encoder meeting
// the cut may switch to short windows for it, which only the frames next to it
// allow for.
constexpr std::int64_t kFewestAround = 2;
constexpr std::int64_t kMostAround = 4;

// Planar samples, one row per channel.
using Sound = std::vector<std::vector<float>>;

base::Error misfit(const char* why)
{
    return base::Error::make(base::ErrorCode::Unsupported, "the sound cannot be joined by copying: %s", why);
}

// The samples of packets[from, until), decoding the packet before `from` first
// so that the first one's frame overlaps the sound it was made with.
base::Result<Sound> decode(const AVCodecParameters& parameters, const std::vector<SoundPacket>& packets,
                           std::size_t from, std::size_t until)
{
    if (from == 0 || until > packets.size() || from >= until)
        return misfit("too little sound around the cut");
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    Codec decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), &parameters) < 0)
        return misfit("no decoder");
    if (const int status = avcodec_open2(decoder.get(), codec, nullptr); status < 0)
        return ffmpegError(status, "opening a sound decoder");
    const int channels = decoder->ch_layout.nb_channels;
    Sound sound(static_cast<std::size_t>(channels));
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    if (!packet || !frame)
        return ffmpegError(AVERROR(ENOMEM), "decoding sound");
    for (std::size_t index = from - 1; index < until; ++index) {
        if (packets[index].copyInto(*packet) < 0)
            return ffmpegError(AVERROR(ENOMEM), "decoding sound");
        const int sent = avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        if (sent < 0)
            return ffmpegError(sent, "decoding sound");
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            const bool preRoll = index == from - 1;
            if (!preRoll && frame->format != AV_SAMPLE_FMT_FLTP)
                return misfit("the decoder gives samples of another kind");
            for (int channel = 0; !preRoll && channel < channels; ++channel) {
                const auto* samples = reinterpret_cast<const float*>(frame->extended_data[channel]);
                sound[static_cast<std::size_t>(channel)].insert(sound[static_cast<std::size_t>(channel)].end(),
                                                                samples, samples + frame->nb_samples);
            }
            av_frame_unref(frame.get());
        }
    }
    return sound;
}

// The packets an encoder set up as the streams' makes of the sound, frame by frame.
base::Result<std::vector<SoundPacket>> encode(const AVCodecParameters& parameters, const Sound& sound, int frameSize,
                                              const std::vector<std::uint8_t>& expectedHeader)
{
    const AVCodec* codec = avcodec_find_encoder(parameters.codec_id);
    Codec encoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!encoder)
        return misfit("no encoder");
    const int channels = parameters.ch_layout.nb_channels;
    AVDictionary* options = configureAacEncoder(*encoder, parameters.sample_rate, channels,
                                                static_cast<int>(parameters.bit_rate));
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(encoder.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        return ffmpegError(opened, "opening a sound encoder");
    if (encoder->frame_size != frameSize
        || !std::equal(expectedHeader.begin(), expectedHeader.end(), encoder->extradata,
                       encoder->extradata + encoder->extradata_size)
        || static_cast<std::size_t>(encoder->extradata_size) != expectedHeader.size())
        return misfit("the encoder makes another kind of stream");
    std::vector<SoundPacket> packets;
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    if (!frame || !packet)
        return ffmpegError(AVERROR(ENOMEM), "encoding sound");
    const std::size_t length = sound.front().size();
    for (std::size_t start = 0; start + static_cast<std::size_t>(frameSize) <= length; start += frameSize) {
        frame->nb_samples = frameSize;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = encoder->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
            return ffmpegError(AVERROR(ENOMEM), "encoding sound");
        for (int channel = 0; channel < channels; ++channel)
            std::memcpy(frame->extended_data[channel], sound[static_cast<std::size_t>(channel)].data() + start,
                        sizeof(float) * static_cast<std::size_t>(frameSize));
        frame->pts = static_cast<std::int64_t>(start);
        const int sent = avcodec_send_frame(encoder.get(), frame.get());
        av_frame_unref(frame.get());
        if (sent < 0)
            return ffmpegError(sent, "encoding sound");
        while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
            packets.push_back(SoundPacket::copyOf(*packet));
            av_packet_unref(packet.get());
        }
    }
    return packets;
}

// Appends samples [from, from + count) of the sound, which starts at sample `start`.
base::Result<void> append(Sound& to, const Sound& sound, std::int64_t start, std::int64_t from, std::int64_t count)
{
    const std::int64_t offset = from - start;
    if (offset < 0 || count < 0 || offset + count > static_cast<std::int64_t>(sound.front().size()))
        return misfit("too little sound around the cut");
    for (std::size_t channel = 0; channel < to.size(); ++channel)
        to[channel].insert(to[channel].end(), sound[channel].begin() + offset, sound[channel].begin() + offset + count);
    return {};
}

// The window an AAC frame is coded with, read from the start of its first
// channel element: whether its halves are long, and its window shape, which the
// decoder also applies to the start of the frame after it.
struct Window {
    bool startsLong = true;
    bool endsLong = true;
    int shape = 0;
};

std::optional<Window> windowOf(const SoundPacket& packet)
{
    std::size_t bit = 0;
    const auto read = [&](int count) -> std::optional<int> {
        int value = 0;
        for (int i = 0; i < count; ++i, ++bit) {
            if (bit / 8 >= packet.data.size())
                return std::nullopt;
            value = (value << 1) | ((packet.data[bit / 8] >> (7 - bit % 8)) & 1);
        }
        return value;
    };
    constexpr int kSingleChannel = 0;
    constexpr int kChannelPair = 1;
    const auto element = read(3);
    if (!element || (*element != kSingleChannel && *element != kChannelPair) || !read(4))
        return std::nullopt;
    // A pair either shares one window or is read as a single channel first.
    if (*element == kChannelPair) {
        const auto common = read(1);
        if (!common)
            return std::nullopt;
        if (*common == 0 && !read(8))
            return std::nullopt;
    } else if (!read(8)) {
        return std::nullopt;
    }
    const auto reserved = read(1);
    const auto sequence = read(2);
    const auto shape = read(1);
    if (!reserved || !sequence || !shape)
        return std::nullopt;
    enum { OnlyLong, LongStart, EightShort, LongStop };
    return Window{*sequence == OnlyLong || *sequence == LongStart, *sequence == OnlyLong || *sequence == LongStop,
                  *shape};
}

// Whether a frame coded after `ownBefore` in its stream can follow `before`:
// the overlapping halves alike, and the shape its encoder assumed the one
// the decoder uses.
bool follows(const SoundPacket& before, const SoundPacket& ownBefore, const SoundPacket& after)
{
    const auto previous = windowOf(before);
    const auto assumed = windowOf(ownBefore);
    const auto next = windowOf(after);
    return previous && assumed && next && previous->endsLong == next->startsLong && previous->shape == assumed->shape;
}

// The index of the last packet starting at or before the sample; packets.size() for a sample before them all.
std::size_t packetHolding(const std::vector<SoundPacket>& packets, std::int64_t sample)
{
    const auto after = std::upper_bound(packets.begin(), packets.end(), sample,
                                        [](std::int64_t value, const SoundPacket& packet) { return value < packet.pts; });
    return after == packets.begin() ? packets.size() : static_cast<std::size_t>(after - packets.begin()) - 1;
}

}  // namespace

base::Result<SoundSplicer::Join> SoundSplicer::join(const AVCodecParameters& parameters, Side first, Side second)
{
    // The encoder may code the frames next to the cut in short windows; copied
    // frames are met further off until both sides fit.
    std::int64_t before = kFewestAround;
    std::int64_t after = kFewestAround;
    while (before <= kMostAround && after <= kMostAround) {
        auto join = joinAt(parameters, first, second, before, after);
        if (!join)
            return join.error();
        if (join->fits)
            return std::move(join->join);
        before += join->firstFits ? 0 : 1;
        after += join->secondFits ? 0 : 1;
    }
    return misfit("the frames made again do not fit the copied ones");
}

base::Result<SoundSplicer::Attempt> SoundSplicer::joinAt(const AVCodecParameters& parameters, Side first,
                                                         Side second, std::int64_t framesBefore,
                                                         std::int64_t framesAfter)
{
    const std::int64_t frame = parameters.frame_size > 0 ? parameters.frame_size : 1024;
    const std::vector<std::uint8_t> header(parameters.extradata, parameters.extradata + parameters.extradata_size);
    // The frames made again: from the first stream's frame boundary some frames
    // before its cut to the second's some frames after its cut.
    const std::size_t firstUntil = packetHolding(first.packets, first.cut - framesBefore * frame);
    const std::size_t secondFrom = packetHolding(second.packets, second.cut + framesAfter * frame - 1) + 1;
    if (firstUntil < kLeadFrames + 1 || firstUntil >= first.packets.size() || secondFrom >= second.packets.size())
        return misfit("too little sound around the cut");
    const std::int64_t fromFirst = first.packets[firstUntil].pts;
    const std::int64_t toSecond = second.packets[secondFrom].pts;
    const std::int64_t length = (first.cut - fromFirst) + (toSecond - second.cut);
    if (length % frame != 0)
        return misfit("the two streams' frames fall differently at the cut");

    // The encoder's sound: the lead before the frames, the frames' own, the trail after them.
    const std::size_t firstFrom = firstUntil - kLeadFrames;
    const std::size_t secondHolding = packetHolding(second.packets, second.cut);
    const std::int64_t secondEnd = toSecond + (kTrailFrames + 1) * frame;
    auto decodedFirst = decode(parameters, first.packets, firstFrom, packetHolding(first.packets, first.cut - 1) + 1);
    auto decodedSecond =
        decode(parameters, second.packets, secondHolding, packetHolding(second.packets, secondEnd - 1) + 1);
    if (!decodedFirst)
        return decodedFirst.error();
    if (!decodedSecond)
        return decodedSecond.error();
    const std::int64_t firstStart = first.packets[firstFrom].pts;
    Sound sound(decodedFirst->size());
    if (auto taken = append(sound, *decodedFirst, firstStart, firstStart, first.cut - firstStart); !taken)
        return taken.error();
    if (auto taken = append(sound, *decodedSecond, second.packets[secondHolding].pts, second.cut, secondEnd - second.cut);
        !taken)
        return taken.error();
    auto encoded = encode(parameters, sound, static_cast<int>(frame), header);
    if (!encoded)
        return encoded.error();

    const std::int64_t lead = fromFirst - firstStart;
    Attempt attempt;
    attempt.join = Join{firstUntil, {}, secondFrom};
    const SoundPacket* leadFrame = nullptr;
    for (const SoundPacket& packet : *encoded) {
        if (packet.pts == lead - frame)
            leadFrame = &packet;
        if (packet.pts >= lead && packet.pts < lead + length)
            attempt.join.encoded.push_back({packet.data, fromFirst + (packet.pts - lead), frame});
    }
    if (!leadFrame || static_cast<std::int64_t>(attempt.join.encoded.size()) * frame != length)
        return misfit("the encoder left frames out");
    attempt.firstFits = follows(first.packets[firstUntil - 1], *leadFrame, attempt.join.encoded.front());
    attempt.secondFits =
        follows(attempt.join.encoded.back(), second.packets[secondFrom - 1], second.packets[secondFrom]);
    attempt.fits = attempt.firstFits && attempt.secondFits;
    return attempt;
}

}  // namespace media::ffmpeg
