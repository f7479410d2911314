/*
 * Builds immutable sample buffers whose payloads sit behind shared pointers. Copies made by
 * retimed, audioFrom's whole-buffer case and withAttachments therefore share the data and differ
 * only in timing or attachments. Each factory checks its sizes and returns null on bad input. The
 * accessors hand back an empty vector for a payload a buffer does not carry.
 */
#include "media/SampleBuffer.h"

namespace media {

namespace {

template <class Data>
const Data& orEmpty(const std::shared_ptr<const Data>& data)
{
    // One static empty vector per type lets the accessors return a reference even when the buffer
    // has no such data.
    static const Data none;
    return data ? *data : none;
}

}  // namespace

std::shared_ptr<const SampleBuffer> SampleBuffer::makeVideo(int width, int height, std::vector<std::uint8_t> pixels,
                                                            MediaTime presentationTime, MediaTime duration)
{
    // Rows are packed with no padding: a 2 x 2 frame needs exactly 16 bytes.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height * 4)
        return nullptr;
    auto buffer = std::shared_ptr<SampleBuffer>(new SampleBuffer());
    buffer->mediaType_ = MediaType::Video;
    buffer->videoFormat_ = {width, height, width * 4};
    buffer->pixels_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
    buffer->presentationTime_ = presentationTime;
    // Decode time equals presentation time for each buffer made here.
    buffer->decodeTime_ = presentationTime;
    buffer->duration_ = duration;
    return buffer;
}

std::shared_ptr<const SampleBuffer> SampleBuffer::makeAudio(AudioFormat format, std::vector<float> interleaved,
                                                            MediaTime presentationTime)
{
    // The float count must be a whole number of sample frames, one float per channel.
    if (format.sampleRate <= 0 || format.channels <= 0 || interleaved.size() % format.channels != 0)
        return nullptr;
    auto buffer = std::shared_ptr<SampleBuffer>(new SampleBuffer());
    buffer->mediaType_ = MediaType::Audio;
    buffer->audioFormat_ = format;
    const auto frames = static_cast<std::int64_t>(interleaved.size() / format.channels);
    buffer->samples_ = std::make_shared<const std::vector<float>>(std::move(interleaved));
    buffer->presentationTime_ = presentationTime;
    buffer->decodeTime_ = presentationTime;
    // Example: 2048 floats in stereo at 44100 Hz are 1024 frames, lasting 1024/44100 s.
    buffer->duration_ = MediaTime::make(frames, format.sampleRate);
    return buffer;
}

std::shared_ptr<const SampleBuffer> SampleBuffer::makeEncodedImage(int width, int height,
                                                                   std::vector<std::uint8_t> encoded,
                                                                   MediaTime presentationTime)
{
    if (width <= 0 || height <= 0 || encoded.empty())
        return nullptr;
    auto buffer = std::shared_ptr<SampleBuffer>(new SampleBuffer());
    buffer->mediaType_ = MediaType::Video;
    // bytesPerRow stays 0 and the duration keeps its default, since there are no decoded pixels.
    buffer->videoFormat_ = {width, height, 0};
    buffer->encoded_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(encoded));
    buffer->presentationTime_ = presentationTime;
    buffer->decodeTime_ = presentationTime;
    return buffer;
}

const std::vector<std::uint8_t>& SampleBuffer::encodedData() const
{
    return orEmpty(encoded_);
}

const std::vector<std::uint8_t>& SampleBuffer::pixels() const
{
    return orEmpty(pixels_);
}

const std::vector<float>& SampleBuffer::samples() const
{
    return orEmpty(samples_);
}

int SampleBuffer::frameCount() const
{
    // A buffer without samples has 0 frames.
    return samples_ ? static_cast<int>(samples_->size() / audioFormat_.channels) : 0;
}

std::shared_ptr<const SampleBuffer> SampleBuffer::retimed(MediaTime offset) const
{
    // The copy shares the payload pointers; only the two times change.
    auto copy = std::shared_ptr<SampleBuffer>(new SampleBuffer(*this));
    copy->presentationTime_ = presentationTime_ - offset;
    copy->decodeTime_ = decodeTime_ - offset;
    return copy;
}

std::shared_ptr<const SampleBuffer> SampleBuffer::audioFrom(MediaTime time) const
{
    if (mediaType_ != MediaType::Audio || !samples_)
        return nullptr;
    // skip counts the sample frames between the buffer's start and the time. Example: a 4800-frame
    // buffer at 1.0 s and 48000 Hz, cut at 1.05 s, skips 2400 frames and returns the last 2400
    // starting at 1.05 s.
    const std::int64_t skip = (time - presentationTime_).rescaled(audioFormat_.sampleRate).value;
    // A time at or before the start gives a full copy that shares the data.
    if (skip <= 0)
        return std::shared_ptr<const SampleBuffer>(new SampleBuffer(*this));
    if (skip >= frameCount())
        return nullptr;
    // Each sample frame holds one float per channel, so the cut falls at skip times channels.
    const auto first = samples_->begin() + static_cast<std::ptrdiff_t>(skip * audioFormat_.channels);
    return makeAudio(audioFormat_, std::vector<float>(first, samples_->end()),
                     presentationTime_ + MediaTime::make(skip, audioFormat_.sampleRate));
}

std::shared_ptr<const SampleBuffer> SampleBuffer::withAttachments(base::Value::Dictionary attachments) const
{
    auto copy = std::shared_ptr<SampleBuffer>(new SampleBuffer(*this));
    // Attachments are replaced whole, not merged.
    copy->attachments_ = std::move(attachments);
    return copy;
}

}  // namespace media
