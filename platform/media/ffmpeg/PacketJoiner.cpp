/*
 * Joins ranges of movie files into one QuickTime file by copying compressed packets. canJoin
 * checks each track: every range must come from a stream with the first range's codec parameters,
 * and video ranges must start at or before their stream's first packet, in streams without frame
 * delay. join builds the muxer and the picture stream, then adds a sound track that is either
 * copied (CopiedSoundTrack) or decoded and re-encoded (EncodedSound), and writes the header. It
 * then repeatedly writes whichever comes earlier, the next picture packet or the next sound piece,
 * calling progress before each write. PicturePackets and the sound tracks keep references to
 * join's segments and muxer, so they live only inside join.
 */
#include "media/ffmpeg/PacketJoiner.h"

#include <memory>
#include <optional>

#include "media/JoinedSoundReader.h"
#include "media/ffmpeg/AudioStreamEncoder.h"
#include "media/ffmpeg/CopiedSound.h"
#include "media/ffmpeg/DisplayMatrix.h"
#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/LibrarySetup.h"
#include "media/ffmpeg/MovieTimescale.h"
#include "media/ffmpeg/SourceStream.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media::ffmpeg {

namespace {

// Closes the file only when pb is set, because join can fail before avio_open; freeing the context
// also frees its streams.
struct OutputCloser {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

std::int64_t ticks(MediaTime time, AVRational timeBase)
{
    // Rescales with rounding from 1/timescale to the stream's time base; for example, value 1200
    // at timescale 600 (2 s) becomes 180000 in 1/90000.
    return av_rescale_q(time.value, AVRational{1, time.timescale}, timeBase);
}

// The presentation time of the stream's first packet; none for an empty stream.
std::optional<std::int64_t> firstPacketTime(SourceStream& source)
{
    Packet packet(av_packet_alloc());
    // Reading consumes packets from the source; canCopy opens a fresh source for each range and
    // uses it only for this check.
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
    // Holds a copy of the first range's parameters, because each source is closed at the end of
    // its loop pass while later ranges are still compared against it.
    Parameters reference;
    for (const auto& segment : segments) {
        // A range whose file or stream cannot be opened makes the answer false rather than an
        // error; an empty range list returns true.
        auto source = SourceStream::open(segment.sourcePath, type);
        if (!source)
            return false;
        const AVCodecParameters& parameters = *source->stream->codecpar;
        if (!reference) {
            reference = copiedParameters(parameters);
            if (!reference)
                return false;
        } else if (!sameParameters(*reference, parameters)) {
            return false;
        }
        if (type != AVMEDIA_TYPE_VIDEO)
            continue;
        const auto first = firstPacketTime(*source);
        // Copying is refused for a stream with reordered frames, a stream without a first
        // timestamp, or a range that starts after the first packet. For example, a start of 0.5 s
        // is 15000 ticks in a 1/30000 time base, which is past a first pts of 0.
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
        // One packet object is reused for every read in this call.
        Packet packet(av_packet_alloc());
        if (!packet)
            return ffmpegError(AVERROR(ENOMEM), "making a packet");
        // Ranges are handled in order, and each source is opened lazily and dropped at the range's
        // end, so only one file is open at a time.
        while (index_ < segments_.size()) {
            if (!source_)
                if (auto opened = open(segments_[index_]); !opened)
                    return opened.error();
            int status = 0;
            while ((status = av_read_frame(source_->input.get(), packet.get())) >= 0) {
                // Packets of other streams, and packets without a pts, are skipped.
                const bool ours = packet->stream_index == source_->stream->index && packet->pts != AV_NOPTS_VALUE;
                // The first packet of this stream at or past the range end closes the range, and
                // the rest of the file is never read; this relies on pts increasing in streams
                // without reordering.
                if (ours && packet->pts >= end_)
                    break;
                if (ours && packet->pts >= start_) {
                    moveOntoTimeline(*packet);
                    return packet;
                }
                av_packet_unref(packet.get());
            }
            // Releases the packet that ended the range, or whatever is left after the last read.
            av_packet_unref(packet.get());
            // End of file ends the range normally; any other read error fails the join.
            if (status < 0 && status != AVERROR_EOF)
                return ffmpegError(status, "reading " + segments_[index_].sourcePath.string());
            source_.reset();
            ++index_;
        }
        // An empty Packet means no more pictures, which is different from an error.
        return Packet{};
    }

private:
    base::Result<void> open(const CompositionSegment& segment)
    {
        auto opened = SourceStream::open(segment.sourcePath, AVMEDIA_TYPE_VIDEO);
        if (!opened)
            return opened.error();
        source_ = std::move(*opened);
        const AVRational timeBase = source_->stream->time_base;
        // start_ and end_ are in source ticks, while targetStart_ is in output ticks.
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

    // Example: start_ 3000 and pts 6000 in 1/30000 give an offset of 3000, which is 9000 in
    // 1/90000; adding targetStart_ 90000 places the packet at 99000.
    void moveOntoTimeline(AVPacket& packet)
    {
        // A missing dts takes the pts, which matches decode order only because canCopy accepts no
        // reordered streams.
        const std::int64_t dts = packet.dts == AV_NOPTS_VALUE ? packet.pts : packet.dts;
        packet.pts = placed(packet.pts);
        packet.dts = placed(dts);
        // Duration is a length, so it is rescaled without any offset.
        packet.duration = outputTicks(packet.duration);
        packet.stream_index = output_->index;
        // The byte position in the source file means nothing in the output.
        packet.pos = -1;
    }

    const std::vector<CompositionSegment>& segments_;
    AVStream* const output_;
    std::size_t index_ = 0;
    std::optional<SourceStream> source_;
    std::int64_t start_ = 0;
    std::int64_t end_ = 0;
    std::int64_t targetStart_ = 0;
};

// An output stream for packets copied from streams of these parameters.
base::Result<AVStream*> addCopiedStream(AVFormatContext& muxer, const AVCodecParameters& parameters,
                                        AVRational timeBase)
{
    AVStream* stream = avformat_new_stream(&muxer, nullptr);
    if (!stream)
        return ffmpegError(AVERROR(ENOMEM), "adding a track");
    if (const int status = avcodec_parameters_copy(stream->codecpar, &parameters); status < 0)
        return ffmpegError(status, "copying a track's parameters");
    // The tag is cleared so the mov muxer chooses its own tag for the codec instead of keeping the
    // source container's.
    stream->codecpar->codec_tag = 0;
    // This time base is only a request; writing the header may change it.
    stream->time_base = timeBase;
    return stream;
}

// The pictures' output stream, with the codec parameters of the first range.
base::Result<AVStream*> addPictureStream(AVFormatContext& muxer, const CompositionSegment& first)
{
    // The source is opened only to read its parameters, which addCopiedStream copies before the
    // source closes on return.
    auto source = SourceStream::open(first.sourcePath, AVMEDIA_TYPE_VIDEO);
    if (!source)
        return source.error();
    return addCopiedStream(muxer, *source->stream->codecpar, source->stream->time_base);
}

// The sound going into the joined movie, a piece at a time in time order.
class JoinedSoundTrack {
public:
    virtual ~JoinedSoundTrack() = default;
    // When the next piece plays; invalid once there is none.
    virtual MediaTime nextTime() const = 0;
    virtual base::Result<void> writeNext() = 0;
    // After the last piece.
    virtual base::Result<void> finish() = 0;
};

// The ranges' sound decoded and joined, and encoded once: it has one priming at
// the movie's start, which the movie's edit list skips, and no silence at the joins.
class EncodedSound : public JoinedSoundTrack {
public:
    static base::Result<std::unique_ptr<JoinedSoundTrack>> add(AVFormatContext& muxer,
                                                              const std::vector<CompositionSegment>& segments)
    {
        // The encoder settings come from the first audio range: its channel count, its sample
        // rate, and its bit rate when that is known.
        auto source = SourceStream::open(segments.front().sourcePath, AVMEDIA_TYPE_AUDIO);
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
        auto sound = std::make_unique<EncodedSound>();
        sound->encoder_ = std::move(*encoder);
        sound->reader_ = std::make_unique<JoinedSoundReader>(
            segments, SampleBuffer::AudioFormat{settings.audioSampleRate, settings.audioChannels});
        // The first piece is read here so that nextTime can answer before anything is written.
        sound->samples_ = sound->reader_->nextSamples();
        return std::unique_ptr<JoinedSoundTrack>(std::move(sound));
    }

    MediaTime nextTime() const override { return samples_ ? samples_->presentationTime() : MediaTime::invalid(); }
    base::Result<void> writeNext() override
    {
        // The piece's presentation-time value serves as the encoder's timestamp.
        if (auto appended = encoder_->append(*samples_, samples_->presentationTime().value); !appended)
            return appended;
        samples_ = reader_->nextSamples();
        return {};
    }
    base::Result<void> finish() override
    {
        // A reader error is reported here, after the join loop and before the encoder is flushed.
        if (reader_->error())
            return *reader_->error();
        return encoder_->finish();
    }

private:
    std::unique_ptr<JoinedSoundReader> reader_;
    std::unique_ptr<AudioStreamEncoder> encoder_;
    std::shared_ptr<const SampleBuffer> samples_;
};

// The ranges' sound copied, but for the frames around each join (CopiedSound).
class CopiedSoundTrack : public JoinedSoundTrack {
public:
    static base::Result<std::unique_ptr<JoinedSoundTrack>> add(AVFormatContext& muxer, CopiedSound sound)
    {
        // The stream's time base is one sample, so packet pts values, which are counted in
        // samples, carry over directly.
        auto stream = addCopiedStream(muxer, sound.parameters(), AVRational{1, sound.sampleRate()});
        if (!stream)
            return stream.error();
        return std::unique_ptr<JoinedSoundTrack>(new CopiedSoundTrack(muxer, std::move(sound), **stream));
    }

    MediaTime nextTime() const override
    {
        // Times are in samples at the sound's own rate; for example, pts 44100 at 44100 Hz is 1 s.
        return next_ < sound_.packets().size() ? MediaTime::make(sound_.packets()[next_].pts, sound_.sampleRate())
                                               : MediaTime::invalid();
    }
    base::Result<void> writeNext() override
    {
        // Callers call this only while nextTime is valid, which keeps next_ in range.
        const SoundPacket& source = sound_.packets()[next_++];
        Packet packet(av_packet_alloc());
        if (!packet || source.copyInto(*packet) < 0)
            return ffmpegError(AVERROR(ENOMEM), "copying sound");
        // dts equals pts because sound packets are not reordered.
        packet->pts = packet->dts = source.pts;
        packet->duration = source.duration;
        packet->stream_index = stream_.index;
        // The stream's time base is read at write time, after the header may have changed it.
        av_packet_rescale_ts(packet.get(), AVRational{1, sound_.sampleRate()}, stream_.time_base);
        if (const int status = av_interleaved_write_frame(&muxer_, packet.get()); status < 0)
            return ffmpegError(status, "writing sound");
        return {};
    }
    base::Result<void> finish() override { return {}; }

private:
    CopiedSoundTrack(AVFormatContext& muxer, CopiedSound sound, AVStream& stream)
        : muxer_(muxer), sound_(std::move(sound)), stream_(stream)
    {
    }

    AVFormatContext& muxer_;
    CopiedSound sound_;
    AVStream& stream_;
    std::size_t next_ = 0;
};

// The sample rate of the movie's sound; 0 without sound.
int soundRate(const AVFormatContext& muxer)
{
    // Returns the sample rate of the first audio stream found.
    for (unsigned index = 0; index < muxer.nb_streams; ++index)
        if (muxer.streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return muxer.streams[index]->codecpar->sample_rate;
    return 0;
}

// The sound copied where the ranges' frames allow it, else encoded once.
base::Result<std::unique_ptr<JoinedSoundTrack>> addSound(AVFormatContext& muxer,
                                                         const std::vector<CompositionSegment>& segments)
{
    // The sound is copied when CopiedSound::make yields a plan for these ranges; otherwise it is
    // decoded and encoded once.
    if (auto copied = CopiedSound::make(segments))
        return CopiedSoundTrack::add(muxer, std::move(*copied));
    return EncodedSound::add(muxer, segments);
}

}  // namespace

bool PacketJoiner::canJoin(const Tracks& tracks)
{
    prepareLibrary();
    // A join needs pictures, while an empty audio list passes canCopy.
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
    // The QuickTime muxer is chosen by name, whatever the output file's extension.
    if (const int status = avformat_alloc_output_context2(&raw, nullptr, "mov", file.c_str()); status < 0)
        return ffmpegError(status, "making a QuickTime movie");
    // From here on, every return frees the muxer and closes the file if it was opened.
    const std::unique_ptr<AVFormatContext, OutputCloser> muxer(raw);

    auto pictureStream = addPictureStream(*muxer, tracks.video.front());
    if (!pictureStream)
        return pictureStream.error();
    if (auto stored = storeDisplayMatrix(*pictureStream, tracks.transform); !stored)
        return stored;
    std::unique_ptr<JoinedSoundTrack> sound;
    if (!tracks.audio.empty()) {
        auto added = addSound(*muxer, tracks.audio);
        if (!added)
            return added.error();
        sound = std::move(*added);
    }
    if (!tracks.creationTime.empty())
        av_dict_set(&muxer->metadata, "creation_time", tracks.creationTime.c_str(), 0);
    if (const int status = avio_open(&muxer->pb, file.c_str(), AVIO_FLAG_WRITE); status < 0)
        return ffmpegError(status, "opening " + file);
    AVDictionary* options = nullptr;
    if (indexFirst)
        av_dict_set(&options, "movflags", "+faststart", 0);
    // For example, with no sound, soundRate gives 0 and the timescale is the video encoder's
    // alone.
    av_dict_set_int(&options, "movie_timescale", movieTimescale(soundRate(*muxer)), 0);
    // The header uses the options it recognises, and the dictionary is freed right after.
    const int written = avformat_write_header(muxer.get(), &options);
    av_dict_free(&options);
    if (written < 0)
        return ffmpegError(written, "writing the header of " + file);

    // The header may have changed the stream's time base, which the pictures read now.
    PicturePackets pictures(tracks.video, *pictureStream);
    auto picture = pictures.next();
    if (!picture)
        return picture.error();
    // Read after the header, because writing it may have changed the time base.
    const AVRational pictureTimeBase = (*pictureStream)->time_base;
    const auto soundTime = [&sound] { return sound ? sound->nextTime() : MediaTime::invalid(); };
    while (*picture || soundTime().isValid()) {
        // The picture's time is converted to 90 kHz so it can be compared with the sound's
        // MediaTime; for example, pts 3003 in 1/30000 becomes 9009 at 90000.
        const MediaTime pictureTime =
            *picture ? MediaTime::make(av_rescale_q((*picture)->pts, pictureTimeBase, AVRational{1, 90000}), 90000)
                     : MediaTime::invalid();
        // Sound goes first only when it is strictly earlier, so on equal times the picture is
        // written first.
        const bool soundFirst = soundTime().isValid() && (!*picture || soundTime() < pictureTime);
        if (!progress(soundFirst ? soundTime() : pictureTime))
            return base::Error::make(base::ErrorCode::Refused, "the join into %@ was stopped", file);
        if (soundFirst) {
            if (auto written = sound->writeNext(); !written)
                return written;
            // The loop goes round again with the same picture, comparing it with the next sound
            // piece.
            continue;
        }
        // The interleaving writer takes the packet's contents, and the next picture then replaces
        // the packet.
        if (const int status = av_interleaved_write_frame(muxer.get(), picture->get()); status < 0)
            return ffmpegError(status, "writing " + file);
        picture = pictures.next();
        if (!picture)
            return picture.error();
    }
    // finish runs after the last piece: the encoded track flushes its encoder, and the copied
    // track has nothing left to do.
    if (sound)
        if (auto finished = sound->finish(); !finished)
            return finished;
    if (const int status = av_write_trailer(muxer.get()); status < 0)
        return ffmpegError(status, "finishing " + file);
    return {};
}

}  // namespace media::ffmpeg
