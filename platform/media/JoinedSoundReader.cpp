#include "media/JoinedSoundReader.h"

#include <algorithm>

namespace media {

JoinedSoundReader::JoinedSoundReader(std::vector<CompositionSegment> segments, SampleBuffer::AudioFormat format)
    : segments_(std::move(segments)), format_(format)
{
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
    const std::int64_t behind = sampleFrames(segment.targetStart) - laidEnd_;
    takeFrom_ = sampleFrames(segment.sourceRange.start) - behind;
    takeUntil_ = sampleFrames(segment.sourceRange.end());
    if (const MediaTime soundEnd = source_->end(); soundEnd.isValid())
        takeUntil_ = std::min(takeUntil_, sampleFrames(soundEnd));
    return true;
}

std::shared_ptr<const SampleBuffer> JoinedSoundReader::nextSamples()
{
    while (!error_ && index_ < segments_.size()) {
        if (!source_ && !openSegment())
            return nullptr;
        if (auto samples = nextFromSegment())
            return samples;
        source_.reset();
        ++index_;
    }
    return nullptr;
}

// Read from the source's start rather than sought: a decoder started inside the
// sound would begin with the silence that priming is there to cover.
std::shared_ptr<const SampleBuffer> JoinedSoundReader::nextFromSegment()
{
    while (auto run = source_->nextSamples()) {
        const std::int64_t first = sampleFrames(run->presentationTime());
        if (first >= takeUntil_)
            return nullptr;
        const std::int64_t frames = run->frameCount();
        const std::int64_t skip = std::clamp<std::int64_t>(takeFrom_ - first, 0, frames);
        const std::int64_t keep = std::min(frames, takeUntil_ - first) - skip;
        if (keep <= 0)
            continue;
        const auto channels = static_cast<std::ptrdiff_t>(format_.channels);
        const auto begin = run->samples().begin() + static_cast<std::ptrdiff_t>(skip) * channels;
        std::vector<float> samples(begin, begin + static_cast<std::ptrdiff_t>(keep) * channels);
        auto laid = SampleBuffer::makeAudio(format_, std::move(samples), MediaTime::make(laidEnd_, format_.sampleRate));
        laidEnd_ += keep;
        return laid;
    }
    return nullptr;
}

}  // namespace media
