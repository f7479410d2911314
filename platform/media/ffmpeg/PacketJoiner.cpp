#include "media/ffmpeg/PacketJoiner.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "media/ffmpeg/DisplayMatrix.h"
#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/LibrarySetup.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media::ffmpeg {

namespace {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ParametersFree {
    void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// A movie file opened for the packets of its first stream of a media type.
struct Source {
    std::unique_ptr<AVFormatContext, InputCloser> input;
    AVStream* stream = nullptr;
};

base::Result<Source> openSource(const std::filesystem::path& path, AVMediaType type)
{
    AVFormatContext* raw = nullptr;
    if (const int status = avformat_open_input(&raw, path.string().c_str(), nullptr, nullptr); status < 0)
        return ffmpegError(status, "opening " + path.string());
    Source source{std::unique_ptr<AVFormatContext, InputCloser>(raw), nullptr};
    for (unsigned index = 0; index < raw->nb_streams; ++index) {
        AVStream* stream = raw->streams[index];
        if (!source.stream && stream->codecpar->codec_type == type)
            source.stream = stream;
        else
            stream->discard = AVDISCARD_ALL;
    }
    if (!source.stream)
        return base::Error::make(base::ErrorCode::NotFound, "%@ has no track to copy", path.string());
    return source;
}

std::int64_t ticks(MediaTime time, AVRational timeBase)
{
    return av_rescale_q(time.value, AVRational{1, time.timescale}, timeBase);
}

bool sameParameters(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.width == b.width && a.height == b.height && a.format == b.format
           && a.profile == b.profile && a.level == b.level && a.sample_rate == b.sample_rate
           && a.ch_layout.nb_channels == b.ch_layout.nb_channels && a.extradata_size == b.extradata_size
           && std::equal(a.extradata, a.extradata + a.extradata_size, b.extradata);
}

// The presentation time of the stream's first packet; none for an empty stream.
std::optional<std::int64_t> firstPacketTime(Source& source)
{
    Packet packet(av_packet_alloc());
    while (packet && av_read_frame(source.input.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == source.stream->index;
        const std::int64_t pts = packet->pts;
        av_packet_unref(packet.get());
        if (ours)
            return pts == AV_NOPTS_VALUE ? std::nullopt : std::optional(pts);
    }
    return std::nullopt;
}

// Every range comes from a stream like the first one's; a video range starts at
// its stream's first frame, in a stream whose frames are not reordered.
bool canCopy(const std::vector<CompositionSegment>& segments, AVMediaType type)
{
    std::unique_ptr<AVCodecParameters, ParametersFree> reference;
    for (const auto& segment : segments) {
        auto source = openSource(segment.sourcePath, type);
        if (!source)
            return false;
        const AVCodecParameters& parameters = *source->stream->codecpar;
        if (!reference) {
            reference.reset(avcodec_parameters_alloc());
            if (!reference || avcodec_parameters_copy(reference.get(), &parameters) < 0)
                return false;
        } else if (!sameParameters(*reference, parameters)) {
            return false;
        }
        if (type != AVMEDIA_TYPE_VIDEO)
            continue;
        const auto first = firstPacketTime(*source);
        if (parameters.video_delay > 0 || !first
            || ticks(segment.sourceRange.start, source->stream->time_base) > *first)
            return false;
    }
    return true;
}

// One track's packets, range after range, moved onto the joined timeline.
class TrackPackets {
public:
    TrackPackets(const std::vector<CompositionSegment>& segments, AVMediaType type, AVStream* output)
        : segments_(segments), type_(type), output_(output)
    {
    }

    // None at the end of the last range.
    base::Result<Packet> next()
    {
        Packet packet(av_packet_alloc());
        if (!packet)
            return ffmpegError(AVERROR(ENOMEM), "making a packet");
        while (index_ < segments_.size()) {
            if (!source_)
                if (auto opened = open(segments_[index_]); !opened)
                    return opened.error();
            int status = 0;
            while ((status = av_read_frame(source_->input.get(), packet.get())) >= 0) {
                const Fit fit = packet->stream_index == source_->stream->index && packet->pts != AV_NOPTS_VALUE
                                    ? fitOf(*packet)
                                    : Fit::Before;
                if (fit == Fit::Inside) {
                    moveOntoTimeline(*packet);
                    return packet;
                }
                av_packet_unref(packet.get());
                if (fit == Fit::After)
                    break;
            }
            if (status < 0 && status != AVERROR_EOF)
                return ffmpegError(status, "reading " + segments_[index_].sourcePath.string());
            source_.reset();
            ++index_;
        }
        return Packet{};
    }

private:
    base::Result<void> open(const CompositionSegment& segment)
    {
        auto opened = openSource(segment.sourcePath, type_);
        if (!opened)
            return opened.error();
        source_ = std::move(*opened);
        const AVRational timeBase = source_->stream->time_base;
        start_ = ticks(segment.sourceRange.start, timeBase);
        end_ = ticks(segment.sourceRange.end(), timeBase);
        targetStart_ = ticks(segment.targetStart, output_->time_base);
        targetEnd_ = targetStart_ + outputTicks(end_ - start_);
        if (index_ == 0)
            soundEnd_ = targetStart_;
        return {};
    }

    enum class Fit { Before, Inside, After };

    // Pictures are taken by their times within the range. Sound is laid packet
    // after packet with no gap between them: of each range, the packets whose
    // middle falls inside it and after the sound laid so far, while the sound
    // laid stays within half a packet of the range's end; so the sound keeps
    // within half a packet of the pictures.
    Fit fitOf(const AVPacket& packet) const
    {
        if (type_ != AVMEDIA_TYPE_AUDIO) {
            if (packet.pts < start_)
                return Fit::Before;
            return packet.pts < end_ ? Fit::Inside : Fit::After;
        }
        const std::int64_t middle = packet.pts + packet.duration / 2;
        const std::int64_t half = outputTicks(packet.duration) / 2;
        if (middle < start_ || placed(packet.pts) + half < soundEnd_)
            return Fit::Before;
        return middle < end_ && soundEnd_ + half <= targetEnd_ ? Fit::Inside : Fit::After;
    }

    std::int64_t outputTicks(std::int64_t sourceTicks) const
    {
        return av_rescale_q(sourceTicks, source_->stream->time_base, output_->time_base);
    }
    // Where a source time falls on the joined timeline.
    std::int64_t placed(std::int64_t pts) const { return outputTicks(pts - start_) + targetStart_; }

    void moveOntoTimeline(AVPacket& packet)
    {
        const std::int64_t duration = outputTicks(packet.duration);
        if (type_ == AVMEDIA_TYPE_AUDIO) {
            packet.pts = packet.dts = soundEnd_;
            soundEnd_ += duration;
        } else {
            const std::int64_t dts = packet.dts == AV_NOPTS_VALUE ? packet.pts : packet.dts;
            packet.pts = placed(packet.pts);
            packet.dts = placed(dts);
        }
        packet.duration = duration;
        packet.stream_index = output_->index;
        packet.pos = -1;
    }

    const std::vector<CompositionSegment>& segments_;
    const AVMediaType type_;
    AVStream* const output_;
    std::size_t index_ = 0;
    std::optional<Source> source_;
    std::int64_t start_ = 0;
    std::int64_t end_ = 0;
    std::int64_t targetStart_ = 0;
    std::int64_t targetEnd_ = 0;
    std::int64_t soundEnd_ = 0;  // where the next packet of sound goes
};

// The output stream of a track, with the codec parameters of its first range.
base::Result<AVStream*> addStream(AVFormatContext& muxer, const CompositionSegment& first, AVMediaType type)
{
    auto source = openSource(first.sourcePath, type);
    if (!source)
        return source.error();
    AVStream* stream = avformat_new_stream(&muxer, nullptr);
    if (!stream)
        return ffmpegError(AVERROR(ENOMEM), "adding a track");
    if (const int status = avcodec_parameters_copy(stream->codecpar, source->stream->codecpar); status < 0)
        return ffmpegError(status, "copying a track's parameters");
    stream->codecpar->codec_tag = 0;
    stream->time_base = source->stream->time_base;
    return stream;
}

}  // namespace

bool PacketJoiner::canJoin(const Tracks& tracks)
{
    prepareLibrary();
    return !tracks.video.empty() && canCopy(tracks.video, AVMEDIA_TYPE_VIDEO) && canCopy(tracks.audio, AVMEDIA_TYPE_AUDIO);
}

base::Result<void> PacketJoiner::join(const Tracks& tracks, const std::filesystem::path& output, bool indexFirst,
                                      const Progress& progress)
{
    prepareLibrary();
    const std::string file = output.string();
    AVFormatContext* raw = nullptr;
    if (const int status = avformat_alloc_output_context2(&raw, nullptr, "mov", file.c_str()); status < 0)
        return ffmpegError(status, "making a QuickTime movie");
    const std::unique_ptr<AVFormatContext, OutputCloser> muxer(raw);

    std::vector<TrackPackets> readers;
    for (const auto& [segments, type] : {std::pair{&tracks.video, AVMEDIA_TYPE_VIDEO},
                                         std::pair{&tracks.audio, AVMEDIA_TYPE_AUDIO}}) {
        if (segments->empty())
            continue;
        auto stream = addStream(*muxer, segments->front(), type);
        if (!stream)
            return stream.error();
        if (type == AVMEDIA_TYPE_VIDEO)
            if (auto stored = storeDisplayMatrix(*stream, tracks.transform); !stored)
                return stored;
        readers.emplace_back(*segments, type, *stream);
    }
    if (!tracks.creationTime.empty())
        av_dict_set(&muxer->metadata, "creation_time", tracks.creationTime.c_str(), 0);
    if (const int status = avio_open(&muxer->pb, file.c_str(), AVIO_FLAG_WRITE); status < 0)
        return ffmpegError(status, "opening " + file);
    AVDictionary* options = nullptr;
    if (indexFirst)
        av_dict_set(&options, "movflags", "+faststart", 0);
    const int written = avformat_write_header(muxer.get(), &options);
    av_dict_free(&options);
    if (written < 0)
        return ffmpegError(written, "writing the header of " + file);

    // The header may have changed the streams' time bases, which the readers read now.
    std::vector<Packet> pending;
    for (auto& reader : readers) {
        auto packet = reader.next();
        if (!packet)
            return packet.error();
        pending.push_back(std::move(*packet));
    }
    while (true) {
        std::optional<std::size_t> earliest;
        for (std::size_t i = 0; i < pending.size(); ++i)
            if (pending[i] && (!earliest || av_compare_ts(pending[i]->dts, muxer->streams[i]->time_base,
                                                          pending[*earliest]->dts,
                                                          muxer->streams[*earliest]->time_base) < 0))
                earliest = i;
        if (!earliest)
            break;
        AVPacket& packet = *pending[*earliest];
        const AVRational timeBase = muxer->streams[*earliest]->time_base;
        if (!progress(MediaTime::make(av_rescale_q(packet.pts, timeBase, AVRational{1, 90000}), 90000)))
            return base::Error::make(base::ErrorCode::Refused, "the join into %@ was stopped", file);
        if (const int status = av_interleaved_write_frame(muxer.get(), &packet); status < 0)
            return ffmpegError(status, "writing " + file);
        auto next = readers[*earliest].next();
        if (!next)
            return next.error();
        pending[*earliest] = std::move(*next);
    }
    if (const int status = av_write_trailer(muxer.get()); status < 0)
        return ffmpegError(status, "finishing " + file);
    return {};
}

}  // namespace media::ffmpeg
