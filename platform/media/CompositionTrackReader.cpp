/*
 * Reads a composition track segment by segment. The constructor skips segments that end by the
 * start time. nextSample() opens the current segment's source on demand, takes samples from
 * nextVideo() or nextAudio(), and moves on when they return none. A failed open records error_ and
 * ends reading for good. Audio follows a sample cursor on the composition's timeline; takeAudio()
 * advances it and caps it at the segment's end, and silence fills whatever the source lacks.
 */
#include "media/CompositionTrackReader.h"

#include <algorithm>

namespace media {

namespace {

constexpr std::int64_t kSilenceFrames = 1024;

std::int64_t sampleIndex(MediaTime time, int sampleRate)
{
    return time.rescaled(sampleRate).value;
}

}  // namespace

CompositionTrackReader::CompositionTrackReader(const MutableCompositionTrack& track, MediaTime from,
                                               SampleBuffer::AudioFormat audioFormat)
    : mediaType_(track.mediaType()), segments_(track.segments()), from_(std::max(from, MediaTime::zero())),
      audioFormat_(audioFormat)
{
    // A segment ending exactly at from_ holds no time from from_ on, so it is skipped.
    while (index_ < segments_.size() && segments_[index_].targetRange().end() <= from_)
        ++index_;
}

CompositionTrackReader::~CompositionTrackReader() = default;

bool CompositionTrackReader::openSegment()
{
    const CompositionSegment& segment = segments_[index_];
    // This is nonzero only when from_ falls inside the segment: a segment starting at 10 s and
    // read from 12 s begins 2 s into its source range.
    const MediaTime into = std::max(from_ - segment.targetStart, MediaTime::zero());
    const MediaTime sourceStart = segment.sourceRange.start + into;
    if (mediaType_ == MediaType::Video) {
        auto reader = MovieFrameReader::open(segment.sourcePath);
        if (!reader) {
            error_ = reader.error();
            return false;
        }
        frames_ = std::move(*reader);
        frames_->seekTo(sourceStart);
    } else {
        auto reader = MovieAudioReader::open(segment.sourcePath, audioFormat_);
        if (!reader) {
            error_ = reader.error();
            return false;
        }
        sound_ = std::move(*reader);
        sound_->seekTo(sourceStart);
        audioCursor_ = sampleIndex(segment.targetStart + into, audioFormat_.sampleRate);
        audioSegmentEnd_ = sampleIndex(segment.targetRange().end(), audioFormat_.sampleRate);
    }
    segmentOpen_ = true;
    return true;
}

std::shared_ptr<const SampleBuffer> CompositionTrackReader::nextSample()
{
    while (!error_ && index_ < segments_.size()) {
        if (!segmentOpen_ && !openSegment())
            return nullptr;
        const CompositionSegment& segment = segments_[index_];
        auto sample = mediaType_ == MediaType::Video ? nextVideo(segment) : nextAudio();
        if (sample)
            return sample;
        segmentOpen_ = false;
        frames_.reset();
        sound_.reset();
        ++index_;
    }
    return nullptr;
}

std::shared_ptr<const SampleBuffer> CompositionTrackReader::nextVideo(const CompositionSegment& segment)
{
    const MediaTime sourceEnd = segment.sourceRange.end();
    while (auto frame = frames_->nextFrame()) {
        // A frame at or past the source range's end closes the segment; frames before its start
        // are skipped.
        if (frame->presentationTime() >= sourceEnd)
            return nullptr;
        if (frame->presentationTime() < segment.sourceRange.start)
            continue;
        return frame->retimed(segment.sourceRange.start - segment.targetStart);
    }
    return nullptr;
}

std::shared_ptr<const SampleBuffer> CompositionTrackReader::nextAudio()
{
    if (audioCursor_ >= audioSegmentEnd_)
        return nullptr;
    // Once the source runs dry it is dropped, and the rest of the segment is silence in blocks of
    // at most 1024 frames: a source 2500 frames short gives 1024, 1024 and 452.
    if (sound_)
        if (auto samples = sound_->nextSamples())
            return takeAudio(samples->samples());
    sound_.reset();
    const auto silent = std::min(kSilenceFrames, audioSegmentEnd_ - audioCursor_);
    return takeAudio(std::vector<float>(static_cast<std::size_t>(silent) * audioFormat_.channels, 0.0f));
}

// Places the samples at the cursor, cut at the end of the segment.
std::shared_ptr<const SampleBuffer> CompositionTrackReader::takeAudio(std::vector<float> samples)
{
    const auto channels = static_cast<std::size_t>(audioFormat_.channels);
    const auto room = static_cast<std::size_t>(audioSegmentEnd_ - audioCursor_) * channels;
    // Samples past the segment's end are cut, so a longer source never spills into the next
    // segment.
    samples.resize(std::min(samples.size(), room));
    const MediaTime start = MediaTime::make(audioCursor_, audioFormat_.sampleRate);
    // The cursor advances by the whole frames kept: 2048 floats in stereo move it 1024 frames.
    audioCursor_ += static_cast<std::int64_t>(samples.size() / channels);
    return SampleBuffer::makeAudio(audioFormat_, std::move(samples), start);
}

}  // namespace media
