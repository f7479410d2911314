/*
 * Moves AAC packet bytes and times into and out of FFmpeg packets, so sound can be kept in vectors
 * after its source packets are gone.
 */
#include "media/ffmpeg/SoundPacket.h"

#include <algorithm>

extern "C" {
#include <libavcodec/packet.h>
}

namespace media::ffmpeg {

SoundPacket SoundPacket::copyOf(const AVPacket& packet)
{
    return {std::vector<std::uint8_t>(packet.data, packet.data + packet.size), packet.pts, packet.duration};
}

int SoundPacket::copyInto(AVPacket& packet) const
{
    // On failure, FFmpeg's negative code is returned and no bytes are copied.
    if (const int status = av_new_packet(&packet, static_cast<int>(data.size())); status < 0)
        return status;
    std::copy(data.begin(), data.end(), packet.data);
    return 0;
}

}  // namespace media::ffmpeg
