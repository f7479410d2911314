#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "media/MovieAudioReader.h"
#include "media/MutableCompositionTrack.h"

namespace media {

// The sound of a track's segments decoded onto the joined timeline, each
// segment's sound where the segment is placed, so that it stays with the
// pictures of the same range. A segment gives its source's sound over its range,
// up to where the sound ends; time without sound before or between segments is
// silence, so the runs follow one another without a gap from the first
// segment's start.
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
    std::shared_ptr<const SampleBuffer> silence(std::int64_t frames);
    std::int64_t sampleFrames(MediaTime time) const;

    std::vector<CompositionSegment> segments_;
    SampleBuffer::AudioFormat format_;
    std::size_t index_ = 0;
    std::unique_ptr<MovieAudioReader> source_;
    // A run read from the source that waits behind the silence before it.
    std::shared_ptr<const SampleBuffer> pending_;
    // In sample frames: from the segment's source time to its joined time, where
    // its sound ends on the joined timeline, and where the next run goes.
    std::int64_t shift_ = 0;
    std::int64_t placedUntil_ = 0;
    std::int64_t laidEnd_ = 0;
    std::optional<base::Error> error_;
};

}  // namespace media
