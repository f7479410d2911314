#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "media/MovieAudioReader.h"
#include "media/MovieFrameReader.h"
#include "media/MutableCompositionTrack.h"

namespace media {

// Reads one composition track as a single stream on the composition's timeline,
// segment after segment. Video keeps each source frame's time within its segment;
// audio is laid end to end, trimmed or padded with silence to fill each segment
// exactly, so that the segments join without gaps and stay in step with the video.
class CompositionTrackReader {
public:
    // Reads from `from` on. `audioFormat` is what an audio track is converted to.
    CompositionTrackReader(const MutableCompositionTrack& track, MediaTime from,
                           SampleBuffer::AudioFormat audioFormat = {});
    ~CompositionTrackReader();

    // The next sample; none at the end, or when a source file could not be read (see error()).
    std::shared_ptr<const SampleBuffer> nextSample();
    const std::optional<base::Error>& error() const { return error_; }

private:
    bool openSegment();
    std::shared_ptr<const SampleBuffer> nextVideo(const CompositionSegment& segment);
    std::shared_ptr<const SampleBuffer> nextAudio();
    std::shared_ptr<const SampleBuffer> takeAudio(std::vector<float> samples);

    MediaType mediaType_;
    std::vector<CompositionSegment> segments_;
    MediaTime from_;
    SampleBuffer::AudioFormat audioFormat_;
    std::size_t index_ = 0;
    bool segmentOpen_ = false;
    std::unique_ptr<MovieFrameReader> frames_;
    std::unique_ptr<MovieAudioReader> sound_;
    std::int64_t audioCursor_ = 0;  // sample frames on the composition's timeline
    std::int64_t audioSegmentEnd_ = 0;
    std::optional<base::Error> error_;
};

}  // namespace media
