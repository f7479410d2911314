/*
 * Reads the stored packets of a movie's best audio or video stream with libavformat, and counts
 * how many sound packets of one movie match no packet of a set of source movies byte for byte.
 * readMoviePackets turns each packet's timestamp into seconds through its stream's time base.
 * soundFramesNotCopied reads every source first and gives up at the first error, then checks each
 * of the movie's packets against the collected payloads.
 */
#include "media/MoviePackets.h"

#include "media/MovieInput.h"

#include <algorithm>
#include <set>

namespace mediatest {

base::Result<std::vector<MoviePacket>> readMoviePackets(const std::filesystem::path& movie, media::MediaType type)
{
    auto input = openMovie(movie);
    if (!input)
        return input.error();
    AVFormatContext* raw = input->get();
    const AVMediaType wanted = type == media::MediaType::Audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    // av_find_best_stream picks the stream of the wanted kind; a negative result means the movie
    // has none.
    const int index = av_find_best_stream(raw, wanted, -1, -1, nullptr, 0);
    if (index < 0)
        return base::Error::make(base::ErrorCode::NotFound, "%@ has no such track", movie.string());
    const AVStream& stream = *raw->streams[index];
    const double tick = av_q2d(stream.time_base);
    const int frameSize = stream.codecpar->frame_size;
    std::vector<MoviePacket> packets;
    const Packet packet(av_packet_alloc());
    while (av_read_frame(raw, packet.get()) >= 0) {
        // Packets of other streams and packets without a presentation time are skipped.
        if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE) {
            // A sound codec with a fixed frame size makes each packet last that many samples at
            // the stream's rate, for example 1024 at 44100 Hz is about 23.2 ms; otherwise the
            // packet's own duration in time-base ticks is used.
            const double length = wanted == AVMEDIA_TYPE_AUDIO && frameSize > 0
                                      ? double(frameSize) / stream.codecpar->sample_rate
                                      : double(packet->duration) * tick;
            packets.push_back({double(packet->pts) * tick, length,
                               std::vector<std::uint8_t>(packet->data, packet->data + packet->size)});
        }
        // Unreferenced after every read, whether kept or not, so the same packet can be filled
        // again.
        av_packet_unref(packet.get());
    }
    return packets;
}

base::Result<std::size_t> soundFramesNotCopied(const std::filesystem::path& movie,
                                               const std::vector<std::filesystem::path>& sources)
{
    // Whole payloads are the keys, so identical bytes from several sources count once.
    std::set<std::vector<std::uint8_t>> copied;
    for (const auto& source : sources) {
        const auto packets = readMoviePackets(source, media::MediaType::Audio);
        if (!packets)
            return packets.error();
        for (const auto& packet : *packets)
            copied.insert(packet.bytes);
    }
    const auto packets = readMoviePackets(movie, media::MediaType::Audio);
    if (!packets)
        return packets.error();
    // A packet counts when its exact bytes appear in no source.
    return static_cast<std::size_t>(std::count_if(packets->begin(), packets->end(), [&](const MoviePacket& packet) {
        return !copied.contains(packet.bytes);
    }));
}

}  // namespace mediatest
