/*
 * Opens a movie file with libavformat and copies what the rest of the code needs into a
 * MovieAsset: the path, the overall duration, the creation_time tag and one AssetTrack per video
 * or audio stream. Streams are probed by decoding only when describedByHeader finds the header
 * lacking. The asset holds copied values only, not the format context.
 */
#include "media/MovieAsset.h"

#include <algorithm>

#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/FFmpegPointers.h"
#include "media/ffmpeg/LibrarySetup.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace media {

namespace {

MediaTime streamTime(std::int64_t value, AVRational base)
{
    // AV_NOPTS_VALUE or a non-positive denominator gives an invalid time; otherwise the time is
    // value * num over den, e.g. 3003 at 1/30000 becomes 3003/30000 s.
    if (value == AV_NOPTS_VALUE || base.den <= 0)
        return MediaTime::invalid();
    return MediaTime::make(value * base.num, base.den);
}

base::AffineTransform displayTransform(const AVStream* stream)
{
    // The display matrix is nine 32-bit values; entries 0, 1, 3, 4, 6 and 7 form the affine part,
    // read as 16.16 fixed point; a stream without one gets the default transform.
    const auto* matrix = reinterpret_cast<const std::int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return {};
    const auto fixed = [](std::int32_t value) { return value / 65536.0; };
    return {fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]), fixed(matrix[4]), fixed(matrix[6]), fixed(matrix[7])};
}

std::optional<AssetTrack> describeTrack(const AVStream* stream)
{
    const AVCodecParameters* parameters = stream->codecpar;
    AssetTrack track;
    track.trackID = stream->id;
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
        track.mediaType = MediaType::Video;
        track.naturalWidth = parameters->width;
        track.naturalHeight = parameters->height;
        track.preferredTransform = displayTransform(stream);
        // A zero denominator means the rate is unknown, reported as 0 instead of dividing.
        track.nominalFrameRate = stream->avg_frame_rate.den > 0 ? av_q2d(stream->avg_frame_rate) : 0;
    } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
        track.mediaType = MediaType::Audio;
        track.sampleRate = parameters->sample_rate;
        track.channels = parameters->ch_layout.nb_channels;
    } else {
        // Streams other than video and audio, such as subtitles or data, are left out of tracks_.
        return std::nullopt;
    }
    const MediaTime start = streamTime(stream->start_time, stream->time_base);
    // A stream with no start time is taken to start at zero; its duration stays invalid when
    // unknown.
    track.start = start.isValid() ? start : MediaTime::zero();
    track.duration = streamTime(stream->duration, stream->time_base);
    return track;
}

// Whether the file's header already says all that is read of it. Probing the
// streams otherwise decodes some of every one, pictures too, which takes many
// times as long as reading the header.
bool describedByHeader(const AVFormatContext& context)
{
    // Both the container duration and, for each video and audio stream, a start, a duration and
    // its format fields must be present; other stream kinds do not count against the header.
    if (context.duration == AV_NOPTS_VALUE)
        return false;
    return std::all_of(context.streams, context.streams + context.nb_streams, [](const AVStream* stream) {
        const AVCodecParameters& parameters = *stream->codecpar;
        const bool timed = stream->start_time != AV_NOPTS_VALUE && stream->duration != AV_NOPTS_VALUE;
        switch (parameters.codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            return timed && parameters.width > 0 && parameters.height > 0 && stream->avg_frame_rate.den > 0;
        case AVMEDIA_TYPE_AUDIO:
            return timed && parameters.sample_rate > 0 && parameters.ch_layout.nb_channels > 0;
        default:
            return true;
        }
    });
}

}  // namespace

base::Result<MovieAsset> MovieAsset::open(const std::filesystem::path& path)
{
    ffmpeg::prepareLibrary();
    AVFormatContext* raw = nullptr;
    if (const int status = avformat_open_input(&raw, path.string().c_str(), nullptr, nullptr); status < 0)
        return ffmpeg::ffmpegError(status, "opening " + path.string());
    ffmpeg::Input context(raw);
    // avformat_find_stream_info is skipped when the header suffices, since it decodes part of each
    // stream.
    if (!describedByHeader(*context))
        if (const int status = avformat_find_stream_info(context.get(), nullptr); status < 0)
            return ffmpeg::ffmpegError(status, "reading the streams of " + path.string());
    MovieAsset asset;
    asset.path_ = path;
    // The container duration is in AV_TIME_BASE units (microseconds), giving a MediaTime with
    // timescale 1000000.
    asset.duration_ = streamTime(context->duration, AVRational{1, AV_TIME_BASE});
    if (const AVDictionaryEntry* created = av_dict_get(context->metadata, "creation_time", nullptr, 0))
        asset.creationTime_ = created->value;
    for (unsigned index = 0; index < context->nb_streams; ++index)
        if (auto track = describeTrack(context->streams[index]))
            asset.tracks_.push_back(*track);
    return asset;
}

std::vector<AssetTrack> MovieAsset::tracksWithMediaType(MediaType type) const
{
    std::vector<AssetTrack> matching;
    // Matching tracks keep the order of the file's streams.
    std::copy_if(tracks_.begin(), tracks_.end(), std::back_inserter(matching),
                 [type](const AssetTrack& track) { return track.mediaType == type; });
    return matching;
}

}  // namespace media
