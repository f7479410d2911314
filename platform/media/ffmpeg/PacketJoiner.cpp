#include "media/ffmpeg/PacketJoiner.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "media/JoinedSoundReader.h"
#include "media/ffmpeg/AudioStreamEncoder.h"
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

// The pictures' packets, range after range, moved onto the joined timeline.
class PicturePackets {
public:
    PicturePackets(const std::vector<CompositionSegment>& segments, AVStream* output)
        : segments_(segments), output_(output)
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
                const bool ours = packet->stream_index == source_->stream->index && packet->pts != AV_NOPTS_VALUE;
                if (ours && packet->pts >= end_)
                    break;
                if (ours && packet->pts >= start_) {
                    moveOntoTimeline(*packet);
                    return packet;
                }
                av_packet_unref(packet.get());
            }
            av_packet_unref(packet.get());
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
        auto opened = openSource(segment.sourcePath, AVMEDIA_TYPE_VIDEO);
        if (!opened)
            return opened.error();
        source_ = std::move(*opened);
        const AVRational timeBase = source_->stream->time_base;
        start_ = ticks(segment.sourceRange.start, timeBase);
        end_ = ticks(segment.sourceRange.end(), timeBase);
        targetStart_ = ticks(segment.targetStart, output_->time_base);
        return {};
    }

    std::int64_t outputTicks(std::int64_t sourceTicks) const
    {
        return av_rescale_q(sourceTicks, source_->stream->time_base, output_->time_base);
    }
    // Where a source time falls on the joined timeline.
    std::int64_t placed(std::int64_t pts) const { return outputTicks(pts - start_) + targetStart_; }

    void moveOntoTimeline(AVPacket& packet)
    {
        const std::int64_t dts = packet.dts == AV_NOPTS_VALUE ? packet.pts : packet.dts;
        packet.pts = placed(packet.pts);
        packet.dts = placed(dts);
        packet.duration = outputTicks(packet.duration);
        packet.stream_index = output_->index;
        packet.pos = -1;
    }

    const std::vector<CompositionSegment>& segments_;
    AVStream* const output_;
    std::size_t index_ = 0;
    std::optional<Source> source_;
    std::int64_t start_ = 0;
    std::int64_t end_ = 0;
    std::int64_t targetStart_ = 0;
};

// The pictures' output stream, with the codec parameters of the first range.
base::Result<AVStream*> addPictureStream(AVFormatContext& muxer, const CompositionSegment& first)
{
    auto source = openSource(first.sourcePath, AVMEDIA_TYPE_VIDEO);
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

// The ranges' sound decoded and joined, and its encoder into the movie.
struct JoinedSound {
    std::unique_ptr<JoinedSoundReader> reader;
    std::unique_ptr<AudioStreamEncoder> encoder;
};

// Encoded once, the joined sound has one priming at the movie's start, which the
// movie's edit list skips, and no silence at the joins.
base::Result<void> addSound(AVFormatContext& muxer, const std::vector<CompositionSegment>& segments,
                            JoinedSound& sound)
{
    auto source = openSource(segments.front().sourcePath, AVMEDIA_TYPE_AUDIO);
    if (!source)
        return source.error();
    const AVCodecParameters& parameters = *source->stream->codecpar;
    MovieWriterSettings settings;
    settings.audioChannels = parameters.ch_layout.nb_channels;
    settings.audioSampleRate = parameters.sample_rate;
    if (parameters.bit_rate > 0)
        settings.audioBitRate = static_cast<int>(parameters.bit_rate);
    auto encoder = AudioStreamEncoder::create(&muxer, settings);
    if (!encoder)
        return encoder.error();
    sound.encoder = std::move(*encoder);
    sound.reader = std::make_unique<JoinedSoundReader>(
        segments, SampleBuffer::AudioFormat{settings.audioSampleRate, settings.audioChannels});
    return {};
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
    if (tracks.video.empty())
        return base::Error::make(base::ErrorCode::Invalid, "no pictures to join into %@", output.string());
    const std::string file = output.string();
    AVFormatContext* raw = nullptr;
    if (const int status = avformat_alloc_output_context2(&raw, nullptr, "mov", file.c_str()); status < 0)
        return ffmpegError(status, "making a QuickTime movie");
    const std::unique_ptr<AVFormatContext, OutputCloser> muxer(raw);

    auto pictureStream = addPictureStream(*muxer, tracks.video.front());
    if (!pictureStream)
        return pictureStream.error();
    if (auto stored = storeDisplayMatrix(*pictureStream, tracks.transform); !stored)
        return stored;
    JoinedSound sound;
    if (!tracks.audio.empty())
        if (auto added = addSound(*muxer, tracks.audio, sound); !added)
            return added;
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

    // The header may have changed the stream's time base, which the pictures read now.
    PicturePackets pictures(tracks.video, *pictureStream);
    auto picture = pictures.next();
    if (!picture)
        return picture.error();
    auto samples = sound.reader ? sound.reader->nextSamples() : nullptr;
    const AVRational pictureTimeBase = (*pictureStream)->time_base;
    while (*picture || samples) {
        const MediaTime pictureTime =
            *picture ? MediaTime::make(av_rescale_q((*picture)->pts, pictureTimeBase, AVRational{1, 90000}), 90000)
                     : MediaTime::invalid();
        const bool soundFirst = samples && (!*picture || samples->presentationTime() < pictureTime);
        if (!progress(soundFirst ? samples->presentationTime() : pictureTime))
            return base::Error::make(base::ErrorCode::Refused, "the join into %@ was stopped", file);
        if (soundFirst) {
            if (auto appended = sound.encoder->append(*samples, samples->presentationTime().value); !appended)
                return appended;
            samples = sound.reader->nextSamples();
            continue;
        }
        if (const int status = av_interleaved_write_frame(muxer.get(), picture->get()); status < 0)
            return ffmpegError(status, "writing " + file);
        picture = pictures.next();
        if (!picture)
            return picture.error();
    }
    if (sound.reader && sound.reader->error())
        return *sound.reader->error();
    if (sound.encoder)
        if (auto finished = sound.encoder->finish(); !finished)
            return finished;
    if (const int status = av_write_trailer(muxer.get()); status < 0)
        return ffmpegError(status, "finishing " + file);
    return {};
}

}  // namespace media::ffmpeg
