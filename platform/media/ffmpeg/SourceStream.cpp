/*
 * Opens a movie file to copy the packets of one stream, and tells whether two streams' parameters
 * let their packets share one stream. Opening keeps the first stream of the wanted type and marks
 * every other stream discarded, so reading the input yields only the kept stream's packets.
 */
#include "media/ffmpeg/SourceStream.h"

#include <algorithm>

#include "media/ffmpeg/FFmpegError.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media::ffmpeg {

base::Result<SourceStream> SourceStream::open(const std::filesystem::path& path, int mediaType)
{
    AVFormatContext* raw = nullptr;
    // On failure avformat_open_input frees the context itself and leaves raw null, so there is
    // nothing to close here.
    if (const int status = avformat_open_input(&raw, path.string().c_str(), nullptr, nullptr); status < 0)
        return ffmpegError(status, "opening " + path.string());
    SourceStream source{Input(raw), nullptr};
    for (unsigned index = 0; index < raw->nb_streams; ++index) {
        AVStream* stream = raw->streams[index];
        // Only the first stream of the type is kept; a second stream of the same type is discarded
        // like any other.
        if (!source.stream && stream->codecpar->codec_type == mediaType)
            source.stream = stream;
        else
            stream->discard = AVDISCARD_ALL;
    }
    if (!source.stream)
        return base::Error::make(base::ErrorCode::NotFound, "%@ has no track to copy", path.string());
    return source;
}

bool sameParameters(const AVCodecParameters& a, const AVCodecParameters& b)
{
    // Compares the fields a decoder is set up from, then the extradata byte by byte; the sizes are
    // compared first, so std::equal reads no further than b holds.
    return a.codec_id == b.codec_id && a.width == b.width && a.height == b.height && a.format == b.format
           && a.profile == b.profile && a.level == b.level && a.sample_rate == b.sample_rate
           && a.ch_layout.nb_channels == b.ch_layout.nb_channels && a.extradata_size == b.extradata_size
           && std::equal(a.extradata, a.extradata + a.extradata_size, b.extradata);
}

Parameters copiedParameters(const AVCodecParameters& parameters)
{
    Parameters copy(avcodec_parameters_alloc());
    // When allocation fails, copy is already empty; when copying fails, the half-filled copy is
    // dropped and an empty pointer returned.
    if (copy && avcodec_parameters_copy(copy.get(), &parameters) < 0)
        copy.reset();
    return copy;
}

}  // namespace media::ffmpeg
