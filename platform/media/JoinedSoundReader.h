#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "media/MovieAudioReader.h"
#include "media/MutableCompositionTrack.h"

namespace media {

// The sound of a track's segments decoded and laid end to end from the first
// one's start, with no gap between them and none of the silence an encoder adds
// before and after each source's sound. A segment gives its source's sound up to
// the end of its range or of the sound; it starts where the sound laid so far
// ends, reaching back before the range into its source where the source has
// sound there, so that the sound stays in step with the segments' pictures.
class JoinedSoundReader {
public:
    // `format` is what every source's sound is converted to.
    JoinedSoundReader(std::vector<CompositionSegment> segments, SampleBuffer::AudioFormat format);
    ~JoinedSoundReader();

    // The next run of samples, timed on the joined timeline; none at the end, or
    // when a source file could not be read (see error()).
    std::shared_ptr<const SampleBuffer> nextSamples();
    const std::optional<base::Error>& error() const { return error_; }

private:
    bool openSegment();
    std::shared_ptr<const SampleBuffer> nextFromSegment();
    std::int64_t sampleFrames(MediaTime time) const;

    std::vector<CompositionSegment> segments_;
    SampleBuffer::AudioFormat format_;
    std::size_t index_ = 0;
    std::unique_ptr<MovieAudioReader> source_;
    // In sample frames: the segment's source sound to take, and where the next run goes on the joined timeline.
    std::int64_t takeFrom_ = 0;
    std::int64_t takeUntil_ = 0;
    std::int64_t laidEnd_ = 0;
    std::optional<base::Error> error_;
};

}  // namespace media
