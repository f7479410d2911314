#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Result.h"
#include "media/MutableCompositionTrack.h"

namespace media::ffmpeg {

// Joins time ranges of movie files into one QuickTime movie. The pictures are
// copied as compressed packets, without decoding or encoding, each range's times
// moved to its place on the joined timeline. The sound is copied as well where
// each range's sound frames fall on the joined timeline's frames, but for the
// frames around each join (see CopiedSound); otherwise it is decoded, each
// range's placed with its pictures, and encoded once, since each range's own
// encoding starts and ends with silence (see JoinedSoundReader). Only possible where the ranges of a track
// come from streams with the same codec parameters, and each video range starts
// at its stream's first frame (a copy can start only on a key frame) in a stream
// without reordered frames.
class PacketJoiner {
public:
    struct Tracks {
        std::vector<CompositionSegment> video;
        std::vector<CompositionSegment> audio;
        base::AffineTransform transform;  // the joined video's display matrix
        std::string creationTime;         // the joined movie's (UTC, ISO 8601); empty: none
    };
    // Told the joined time written so far; answers false to stop the join.
    using Progress = std::function<bool(MediaTime written)>;

    static bool canJoin(const Tracks& tracks);
    // A join told to stop fails with Refused.
    static base::Result<void> join(const Tracks& tracks, const std::filesystem::path& output, bool indexFirst,
                                   const Progress& progress);
};

}  // namespace media::ffmpeg
