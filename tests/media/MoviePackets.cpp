#include "media/MoviePackets.h"

#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

namespace mediatest {

namespace {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

}  // namespace

base::Result<std::vector<MoviePacket>> readMoviePackets(const std::filesystem::path& movie, media::MediaType type)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, movie.string().c_str(), nullptr, nullptr) < 0)
        return base::Error::make(base::ErrorCode::Io, "%@ cannot be opened", movie.string());
    const std::unique_ptr<AVFormatContext, InputCloser> input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return base::Error::make(base::ErrorCode::Invalid, "%@ cannot be read", movie.string());
    const AVMediaType wanted = type == media::MediaType::Audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    const int index = av_find_best_stream(raw, wanted, -1, -1, nullptr, 0);
    if (index < 0)
        return base::Error::make(base::ErrorCode::NotFound, "%@ has no such track", movie.string());
    const AVStream& stream = *raw->streams[index];
    const double tick = av_q2d(stream.time_base);
    const int frameSize = stream.codecpar->frame_size;
    std::vector<MoviePacket> packets;
    const std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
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
