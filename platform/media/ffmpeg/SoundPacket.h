#pragma once

#include <cstdint>
#include <vector>

struct AVPacket;

namespace media::ffmpeg {

// One compressed frame of sound (an AAC packet): its samples are the ones from
// pts on, counted in sample frames of its stream, once the packet before it has
// been decoded.
struct SoundPacket {
    std::vector<std::uint8_t> data;
    std::int64_t pts = 0;
    std::int64_t duration = 0;

    // A copy of the packet's bytes, with its times.
    static SoundPacket copyOf(const AVPacket& packet);
    // Gives an empty packet a copy of the bytes, its times left to the caller;
    // FFmpeg's negative error code when it cannot.
    int copyInto(AVPacket& packet) const;
};

}  // namespace media::ffmpeg
