/*
 * Lays the sound of a list of composition segments end to end on one timeline, opening one
 * MovieAudioReader per segment in turn. nextSamples walks the segments by index_, openSegment sets
 * each segment's shift and end in sample frames, and nextFromSegment trims each decoded run to
 * what lies between laidEnd_ and placedUntil_, putting silence before a run that starts late.
 * laidEnd_ is the one position carried across segments, so each returned buffer starts where the
 * previous one ended.
 */
#include "media/JoinedSoundReader.h"

#include <algorithm>

namespace media {

namespace {

// The longest run of silence handed out at once.
constexpr std::int64_t kSilenceFrames = 4096;

}  // namespace

JoinedSoundReader::JoinedSoundReader(std::vector<CompositionSegment> segments, SampleBuffer::AudioFormat format)
    : segments_(std::move(segments)), format_(format)
{
    // Silence is only laid from the first segment's start, so time before it yields no samples;
    // with no segments the reader ends at once.
    if (!segments_.empty())
        laidEnd_ = sampleFrames(segments_.front().targetStart);
}

JoinedSoundReader::~JoinedSoundReader() = default;

std::int64_t JoinedSoundReader::sampleFrames(MediaTime time) const
{
    return time.rescaled(format_.sampleRate).value;
}

bool JoinedSoundReader::openSegment()
{
    const CompositionSegment& segment = segments_[index_];
    auto reader = MovieAudioReader::open(segment.sourcePath, format_);
    if (!reader) {
        error_ = reader.error();
        return false;
    }
    source_ = std::move(*reader);
    pending_.reset();
    // Example at 48000 Hz: a segment placed at 2 s that takes its source from 0.5 s gives a shift
    // of 96000 - 24000 = 72000 frames, added to each run's source frame time.
    shift_ = sampleFrames(segment.targetStart) - sampleFrames(segment.sourceRange.start);
    placedUntil_ = sampleFrames(segment.targetRange().end());
    // Clamping to where the source's sound ends keeps a segment longer than its sound from waiting
    // for runs that never come; the gap is covered by the silence laid before the next segment's
    // first run.
    if (const MediaTime soundEnd = source_->end(); soundEnd.isValid())
        placedUntil_ = std::min(placedUntil_, sampleFrames(soundEnd) + shift_);
    return true;
}

std::shared_ptr<const SampleBuffer> JoinedSoundReader::nextSamples()
{
    while (!error_ && index_ < segments_.size()) {
        if (!source_ && !openSegment())
            return nullptr;
        if (auto samples = nextFromSegment())
            return samples;
        // An exhausted segment drops its reader so that the next pass opens the following one; a
        // failed open sets error_ and ends the loop for good.
        source_.reset();
        ++index_;
    }
    return nullptr;
}

// Read from the source's start rather than sought: a decoder started inside the
// sound would begin with the silence that priming is there to cover.
std::shared_ptr<const SampleBuffer> JoinedSoundReader::nextFromSegment()
{
    for (;;) {
        auto run = pending_ ? std::exchange(pending_, nullptr) : source_->nextSamples();
        if (!run)
            return nullptr;
        const std::int64_t first = sampleFrames(run->presentationTime()) + shift_;
        if (first >= placedUntil_)
            return nullptr;
        // A run starting after laidEnd_ is held in pending_ and silence goes out first, at most
        // kSilenceFrames per call, until laidEnd_ reaches the run.
        if (first > laidEnd_) {
            pending_ = std::move(run);
            return silence(std::min(first - laidEnd_, kSilenceFrames));
        }
        const std::int64_t frames = run->frameCount();
        // Trace: laidEnd_ 1000, a run at 900 of 512 frames, placedUntil_ 1300: skip the 100 frames
        // already laid, keep min(512, 400) - 100 = 300.
        const std::int64_t skip = std::min(laidEnd_ - first, frames);
        const std::int64_t keep = std::min(frames, placedUntil_ - first) - skip;
        // A run wholly inside what is already laid, such as source sound before the segment's
        // range, is dropped and the next one read.
        if (keep <= 0)
            continue;
        const auto channels = static_cast<std::ptrdiff_t>(format_.channels);
        const auto begin = run->samples().begin() + static_cast<std::ptrdiff_t>(skip) * channels;
        std::vector<float> samples(begin, begin + static_cast<std::ptrdiff_t>(keep) * channels);
        auto laid = SampleBuffer::makeAudio(format_, std::move(samples), MediaTime::make(laidEnd_, format_.sampleRate));
        laidEnd_ += keep;
        return laid;
    }
}

std::shared_ptr<const SampleBuffer> JoinedSoundReader::silence(std::int64_t frames)
{
    std::vector<float> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(format_.channels), 0.0f);
    auto laid = SampleBuffer::makeAudio(format_, std::move(samples), MediaTime::make(laidEnd_, format_.sampleRate));
    laidEnd_ += frames;
    return laid;
}

}  // namespace media
