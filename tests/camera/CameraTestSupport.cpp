/*
 * Records what the camera engine reports and drives the engine with synthetic samples. Each
 * delegate callback takes the mutex before changing its fields, so a test that reads them under
 * the same lock sees whole updates. SampleFeeder holds one pending video frame and one pending
 * audio buffer, both drawn from sources on a virtual clock. It hands them to the engine's capture
 * callback in the order they would be captured, moving a stepped capture clock forward to each
 * delivery time.
 */
#include "CameraTestSupport.h"

#include "dispatch/Dispatch.h"
#include "media/SyntheticPattern.h"
#include "media/SyntheticScene.h"

namespace cameratest {

void RecordingDelegate::captureImageDidStart()
{
    std::lock_guard lock(mutex);
    ++captureStarts;
}

void RecordingDelegate::captureImageDataDidFinish(const graphics::EncodedData& jpeg,
                                                  const base::Value::Dictionary& metadata)
{
    std::lock_guard lock(mutex);
    photos.push_back(jpeg);
    photoMetadata.push_back(metadata);
}

void RecordingDelegate::burstModeCaptureImageDidFinish(const std::shared_ptr<graphics::Image>& image,
                                                       const base::Value::Dictionary& /*metadata*/)
{
    std::lock_guard lock(mutex);
    burstImages.push_back(image);
}

void RecordingDelegate::captureImageFailedWithError(const base::Error& error)
{
    std::lock_guard lock(mutex);
    errors.push_back(error);
}

void RecordingDelegate::someOtherError(const base::Error& error)
{
    std::lock_guard lock(mutex);
    errors.push_back(error);
}

void RecordingDelegate::acquiringDeviceLockFailedWithError(const base::Error& error)
{
    std::lock_guard lock(mutex);
    errors.push_back(error);
}

void RecordingDelegate::didReachMaxVideoDuration()
{
    std::lock_guard lock(mutex);
    ++maxDurationReports;
}

void RecordingDelegate::didTakeImageForBlur(const std::shared_ptr<graphics::Image>& image)
{
    std::lock_guard lock(mutex);
    blurImages.push_back(image);
}

std::optional<std::int64_t> frameNumber(const graphics::Image& image)
{
    // Black and white cells read the same in RGBA as in BGRA.
    const auto& bitmap = *image.bitmap();
    return media::SyntheticPattern::readFrameNumber(bitmap.data(), bitmap.width(), bitmap.height(),
                                                    int(bitmap.bytesPerRow()));
}

// The virtual clock starts at the stepped clock's time when one is given, and otherwise at the
// session's master clock, so sample times line up with the engine's clock. fed_ starts at the
// first audio buffer's time.
SampleFeeder::SampleFeeder(CWCameraManager& manager, bool withVideo, std::shared_ptr<media::SteppedClock> captureClock,
                           bool writerKeepsUp)
    : manager_(manager), withVideo_(withVideo), captureClock_(std::move(captureClock)), writerKeepsUp_(writerKeepsUp),
      clock_(std::make_shared<media::VirtualClock>(captureClock_ ? captureClock_->now()
                                                                 : manager.captureSession()->masterClock()->now())),
      camera_(clock_, 320, 240, 30), microphone_(clock_, 44100, 1, media::SyntheticAudioSource::Tone::Sine),
      nextFrame_(camera_.nextSample()), nextSound_(microphone_.nextSample()), fed_(nextSound_->presentationTime())
{
}

// A frame counts as delivered when it begins, and a sound buffer only once its whole duration has
// passed. For example, a buffer of 1024 samples at 44100 Hz starting at 1.0 s is delivered at
// about 1.023 s.
media::MediaTime SampleFeeder::deliveredAt(const media::SampleBuffer& buffer)
{
    return buffer.mediaType() == media::MediaType::Audio ? buffer.presentationTime() + buffer.duration()
                                                         : buffer.presentationTime();
}

void SampleFeeder::feed(double seconds)
{
    // The window is measured from where the last call stopped, so repeated calls cover
    // back-to-back spans: two feed(0.5) calls end 1 s after the first sample.
    const auto end = fed_ + media::MediaTime::fromSeconds(seconds, 44100);
    while (true) {
        // Without video only sound goes out, and on a tie the sound buffer goes first.
        const bool soundFirst = !withVideo_ || deliveredAt(*nextSound_) <= deliveredAt(*nextFrame_);
        const auto& next = soundFirst ? nextSound_ : nextFrame_;
        // A sample due exactly at the end waits for the next call.
        if (deliveredAt(*next) >= end)
            break;
        soundFirst ? feedAudioBuffer() : feedVideoFrame();
    }
    fed_ = end;
}

void SampleFeeder::feedVideoFrame()
{
    deliver(nextFrame_);
    nextFrame_ = camera_.nextSample();
}

void SampleFeeder::dropVideo(double seconds)
{
    // Frames are skipped up to `seconds` past the next frame's start, not past fed_, and the sound
    // stays where it was.
    const auto end = nextFrame_->presentationTime() + media::MediaTime::fromSeconds(seconds, 44100);
    while (nextFrame_->presentationTime() < end)
        nextFrame_ = camera_.nextSample();
}

void SampleFeeder::feedAudioBuffer()
{
    deliver(nextSound_);
    nextSound_ = microphone_.nextSample();
}

void SampleFeeder::deliver(const std::shared_ptr<const media::SampleBuffer>& buffer)
{
    if (captureClock_) {
        // The stepped clock only moves forward. A sample due before its current time is delivered
        // without moving it.
        const double ahead = deliveredAt(*buffer).seconds() - captureClock_->now();
        if (ahead > 0)
            captureClock_->advance(ahead);
    }
    const bool audio = buffer->mediaType() == media::MediaType::Audio;
    // Casting both outputs to the base type lets the conditional choose between them.
    media::CaptureOutput& output = audio ? static_cast<media::CaptureOutput&>(*manager_.audioOutput())
                                         : static_cast<media::CaptureOutput&>(*manager_.videoOutput());
    manager_.captureOutputDidOutputSampleBuffer(output, buffer, output.connectionWithMediaType(buffer->mediaType()));
    // Fed far faster than a camera delivers, the writer is given the time it would have.
    if (writerKeepsUp_)
        dispatch::sync(manager_.writerQueue(), [] {});
}

std::int64_t SampleFeeder::nextFrameNumber() const
{
    // Gives -1 when no number can be read from the frame.
    return mediatest::frameNumber(*nextFrame_).value_or(-1);
}

}  // namespace cameratest
