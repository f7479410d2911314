#include "media/MoviePackets.h"

#include "media/MovieInput.h"

namespace mediatest {

base::Result<std::vector<MoviePacket>> readMoviePackets(const std::filesystem::path& movie, media::MediaType type)
{
    auto input = openMovie(movie);
    if (!input)
        return input.error();
    AVFormatContext* raw = input->get();
    const AVMediaType wanted = type == media::MediaType::Audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    const int index = av_find_best_stream(raw, wanted, -1, -1, nullptr, 0);
    if (index < 0)
        return base::Error::make(base::ErrorCode::NotFound, "%@ has no such track", movie.string());
    const AVStream& stream = *raw->streams[index];
    const double tick = av_q2d(stream.time_base);
    const int frameSize = stream.codecpar->frame_size;
    std::vector<MoviePacket> packets;
    const Packet packet(av_packet_alloc());
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE) {
            const double length = wanted == AVMEDIA_TYPE_AUDIO && frameSize > 0
                                      ? double(frameSize) / stream.codecpar->sample_rate
                                      : double(packet->duration) * tick;
            packets.push_back({double(packet->pts) * tick, length});
        }
        av_packet_unref(packet.get());
    }
    return packets;
}

}  // namespace mediatest
