#pragma once

#include <cstdint>
#include <vector>

#include "base/Result.h"
#include "media/ffmpeg/SoundPacket.h"

struct AVCodecParameters;

namespace media::ffmpeg {

// Joins two streams of AAC packets at a cut: the first stream's sound up to its
// cut, then the second's from its cut, copying their packets but for the two or
// three frames around the cut, which are encoded again. Each AAC frame overlaps
// its neighbours and only sums to the sound beside frames of the same stream, so
// packets of two streams laid side by side leave a burst of noise. The frames
// encoded again start and end on the two streams' frame boundaries, their
// encoder is given the real sound before and after them, and where they meet the
// copied frames their windows must overlap as a decoder sums them; a join whose
// frames do not fit is refused.
class SoundSplicer {
public:
    // A stream of packets that follow one another without a gap, each of the
    // stream's frame size but perhaps the last, and the cut in its samples.
    struct Side {
        const std::vector<SoundPacket>& packets;
        std::int64_t cut;
    };
    struct Join {
        std::size_t firstUntil = 0;  // the first stream's packets before this one are copied,
        std::vector<SoundPacket> encoded;  // then these (their pts count on from the last copied),
        std::size_t secondFrom = 0;  // then the second stream's from this one
    };

    // Both streams must have the parameters, and their frames must fall alike
    // around the cut: as many samples of the first stream's last frame before
    // its cut as of the second's frame at its cut before that cut.
    static base::Result<Join> join(const AVCodecParameters& parameters, Side first, Side second);

private:
    struct Attempt {
        Join join;
        bool firstFits = false;
        bool secondFits = false;
        bool fits = false;
    };
    // The join with the frames made again reaching that many frames either side of the cut.
    static base::Result<Attempt> joinAt(const AVCodecParameters& parameters, Side first, Side second,
                                        std::int64_t framesBefore, std::int64_t framesAfter);
};

}  // namespace media::ffmpeg
