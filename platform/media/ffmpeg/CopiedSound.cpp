#include "media/ffmpeg/CopiedSound.h"

#include <optional>

#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/SourceStream.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media::ffmpeg {

namespace {

// A segment's sound too short to hold a join's frames at each end is not copied.
constexpr std::int64_t kShortestFrames = 8;
// How far a segment's frames may fall from the joined timeline's: its sound is
// moved that far against its pictures.
constexpr std::int64_t kMostShift = 8;

base::Error notCopied(const std::string& why)
{
    return base::Error::make(base::ErrorCode::Unsupported, "the sound is not copied: %@", why);
}

// One source's sound: its packets, its parameters, and where its heard sound ends.
struct SourceSound {
    std::vector<SoundPacket> packets;
    Parameters parameters;
    std::int64_t end = 0;
};

// Every packet of the source's sound, which must follow one another frame after
// frame, timed in samples.
base::Result<SourceSound> readSound(const std::filesystem::path& path)
{
    auto source = SourceStream::open(path, AVMEDIA_TYPE_AUDIO);
    if (!source)
        return source.error();
    const AVStream& stream = *source->stream;
    const AVCodecParameters& codec = *stream.codecpar;
    if (codec.codec_id != AV_CODEC_ID_AAC || codec.sample_rate <= 0 || stream.time_base.num != 1
        || stream.time_base.den != codec.sample_rate || stream.duration <= 0)
        return notCopied(path.string() + " has sound of another kind");
    SourceSound sound;
    sound.parameters = copiedParameters(codec);
    if (!sound.parameters)
        return ffmpegError(AVERROR(ENOMEM), "reading the sound of " + path.string());
    const std::int64_t frame = codec.frame_size > 0 ? codec.frame_size : 1024;
    sound.parameters->frame_size = static_cast<int>(frame);
    sound.end = (stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time) + stream.duration;
    Packet packet(av_packet_alloc());
    if (!packet)
        return ffmpegError(AVERROR(ENOMEM), "reading the sound of " + path.string());
    int status = 0;
    while ((status = av_read_frame(source->input.get(), packet.get())) >= 0) {
        if (packet->stream_index == stream.index) {
            const bool follows = sound.packets.empty()
                                 || (sound.packets.back().duration == frame
                                     && packet->pts == sound.packets.back().pts + frame);
            if (packet->pts == AV_NOPTS_VALUE || !follows || packet->size <= 0)
                return notCopied(path.string() + " has its sound in frames that do not follow one another");
            sound.packets.push_back(SoundPacket::copyOf(*packet));
        }
        av_packet_unref(packet.get());
    }
    if (status != AVERROR_EOF)
        return ffmpegError(status, "reading " + path.string());
    return sound;
}

std::int64_t samples(MediaTime time, int sampleRate)
{
    return time.rescaled(sampleRate).value;
}

// The shift in (-frame/2, frame/2] that moves `position` onto the frame boundaries at `boundary` + k frames.
std::int64_t shiftOnto(std::int64_t position, std::int64_t boundary, std::int64_t frame)
{
    std::int64_t shift = (boundary - position) % frame;
    if (shift <= -frame / 2)
        shift += frame;
    if (shift > frame / 2)
        shift -= frame;
    return shift;
}

// Where each segment's sound is taken from: from `start` in its source (in
// samples), placed at `placed` on the joined timeline, until `end` in its source.
struct Placement {
    std::int64_t start;
    std::int64_t placed;
    std::int64_t end;
};

base::Result<std::vector<SourceSound>> readSources(const std::vector<CompositionSegment>& segments)
{
    std::vector<SourceSound> sources;
    for (const auto& segment : segments) {
        auto sound = readSound(segment.sourcePath);
        if (!sound)
            return sound.error();
        if (sound->packets.empty() || (!sources.empty() && !sameParameters(*sources.front().parameters, *sound->parameters)))
            return notCopied(segment.sourcePath.string() + " has sound of another kind");
        sources.push_back(std::move(*sound));
    }
    return sources;
}

// Each segment's sound placed with its pictures, its frames moved by a few
// samples at most to start where the first segment's do on the joined timeline.
base::Result<std::vector<Placement>> placeOnFrames(const std::vector<CompositionSegment>& segments,
                                                   const std::vector<SourceSound>& sources, int rate,
                                                   std::int64_t frame)
{
    // Where a source's frames start on the joined timeline, give or take whole frames.
    const auto frameStart = [&](std::size_t i, std::int64_t placed, std::int64_t start) {
        return sources[i].packets.front().pts + placed - start;
    };
    const std::int64_t firstFrameStart = frameStart(0, samples(segments.front().targetStart, rate),
                                                    samples(segments.front().sourceRange.start, rate));
    std::vector<Placement> placements;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::int64_t placed = samples(segments[i].targetStart, rate);
        const std::int64_t next = i + 1 < segments.size() ? samples(segments[i + 1].targetStart, rate)
                                                          : samples(segments[i].targetRange().end(), rate);
        const std::int64_t shift = shiftOnto(frameStart(i, placed, samples(segments[i].sourceRange.start, rate)),
                                             firstFrameStart, frame);
        if (std::abs(shift) > kMostShift)
            return notCopied(segments[i].sourcePath.string() + "'s sound frames do not fall on the joined ones");
        const std::int64_t start = samples(segments[i].sourceRange.start, rate) - shift;
        const std::int64_t end = start + (next - placed);
        if (start < 0 || end > sources[i].end || next - placed < kShortestFrames * frame)
            return notCopied(segments[i].sourcePath.string() + " has no sound over part of its range");
        placements.push_back({start, placed, end});
    }
    return placements;
}

// Segment after segment: its packets from where the last join left off to the
// next join's, the join's frames, and the last segment's packets to its end; the
// first segment's from the packet before the one holding its start, heard from that start.
base::Result<std::vector<SoundPacket>> layPackets(const AVCodecParameters& parameters,
                                                  const std::vector<SourceSound>& sources,
                                                  const std::vector<Placement>& placements)
{
    const std::int64_t frame = parameters.frame_size;
    std::vector<SoundPacket> laid;
    const auto& firstPackets = sources.front().packets;
    std::size_t from = 0;
    while (from + 1 < firstPackets.size() && firstPackets[from + 1].pts <= placements.front().start)
        ++from;
    if (from == 0)
        return notCopied("the first segment's sound has no frame before it to decode from");
    --from;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const auto& packets = sources[i].packets;
        const std::int64_t moved = placements[i].placed - placements[i].start;
        const bool last = i + 1 == placements.size();
        std::size_t until = from;
        std::optional<SoundSplicer::Join> join;
        if (last) {
            while (until < packets.size() && packets[until].pts < placements[i].end)
                ++until;
        } else {
            auto joined = SoundSplicer::join(parameters, {packets, placements[i].end},
                                             {sources[i + 1].packets, placements[i + 1].start});
            if (!joined)
                return joined.error();
            until = joined->firstUntil;
            join = std::move(*joined);
        }
        if (until <= from)
            return notCopied("two joins are too close together");
        for (std::size_t index = from; index < until; ++index)
            laid.push_back({packets[index].data, packets[index].pts + moved, frame});
        if (last) {
            laid.back().duration = placements[i].end - packets[until - 1].pts;
            break;
        }
        for (auto& packet : join->encoded)
            laid.push_back({std::move(packet.data), packet.pts + moved, frame});
        from = join->secondFrom;
    }
    // The timeline's frames follow one another without a gap or an overlap.
    for (std::size_t i = 1; i < laid.size(); ++i)
        if (laid[i].pts != laid[i - 1].pts + frame)
            return notCopied("its frames do not follow one another on the joined timeline");
    return laid;
}

}  // namespace

int CopiedSound::sampleRate() const
{
    return parameters_->sample_rate;
}

base::Result<CopiedSound> CopiedSound::make(const std::vector<CompositionSegment>& segments)
{
    if (segments.empty())
        return notCopied("there is none");
    auto sources = readSources(segments);
    if (!sources)
        return sources.error();
    CopiedSound copied;
    copied.parameters_ = std::move(sources->front().parameters);
    const std::int64_t frame = copied.parameters_->frame_size;
    const auto placements = placeOnFrames(segments, *sources, copied.sampleRate(), frame);
    if (!placements)
        return placements.error();
    auto laid = layPackets(*copied.parameters_, *sources, *placements);
    if (!laid)
        return laid.error();
    copied.packets_ = std::move(*laid);
    return copied;
}

}  // namespace media::ffmpeg
