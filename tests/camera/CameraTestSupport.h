#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camera/CWCameraManager.h"
#include "media/SteppedClock.h"
#include "media/SyntheticAudioSource.h"
#include "media/SyntheticVideoSource.h"
#include "media/VirtualClock.h"

namespace cameratest {

// Keeps what the engine reports.
class RecordingDelegate : public CWCameraManagerDelegate {
public:
    void captureImageDidStart() override;
    void captureImageDataDidFinish(const graphics::EncodedData& jpeg, const base::Value::Dictionary& metadata) override;
    void burstModeCaptureImageDidFinish(const std::shared_ptr<graphics::Image>& image,
                                        const base::Value::Dictionary& metadata) override;
    void captureImageFailedWithError(const base::Error& error) override;
    void someOtherError(const base::Error& error) override;
    void acquiringDeviceLockFailedWithError(const base::Error& error) override;
    std::optional<bool> geoTagEnabled() override { return geoTag; }
    std::optional<base::Value::Dictionary> getGPSDictionary() override { return gps; }
    void didReachMaxVideoDuration() override;
    void didTakeImageForBlur(const std::shared_ptr<graphics::Image>& image) override;

    std::optional<bool> geoTag;
    std::optional<base::Value::Dictionary> gps;

    mutable std::mutex mutex;
    int captureStarts = 0;
    std::vector<graphics::EncodedData> photos;
    std::vector<base::Value::Dictionary> photoMetadata;
    std::vector<std::shared_ptr<graphics::Image>> burstImages;
    std::vector<std::shared_ptr<graphics::Image>> blurImages;
    std::vector<base::Error> errors;  // capture, toggle and lock failures
    int maxDurationReports = 0;
};

// The number the synthetic camera spelled into a frame.
std::optional<std::int64_t> frameNumber(const graphics::Image& image);

// Hands the engine a stream of synthetic camera frames and microphone buffers,
// each once it has been captured (a frame as it begins, a run of sound once it
// has been heard), as its outputs would, without a running session. Times are
// on the engine's capture clock, which the feeder moves on as it delivers when
// it is a stepped one. Unless told otherwise it lets the engine's writer keep up,
// as a camera delivering in real time would.
class SampleFeeder {
public:
    SampleFeeder(CWCameraManager& manager, bool withVideo, std::shared_ptr<media::SteppedClock> captureClock = nullptr,
                 bool writerKeepsUp = true);

    // Everything delivered within the next `seconds`.
    void feed(double seconds);
    void feedVideoFrame();
    void feedAudioBuffer();
    // The number the next frame shows.
    std::int64_t nextFrameNumber() const;
    // The camera's frames of the next `seconds` never reach the engine, as when
    // a scene's first frame comes after its first audio buffer.
    void dropVideo(double seconds);

private:
    void deliver(const std::shared_ptr<const media::SampleBuffer>& buffer);
    static media::MediaTime deliveredAt(const media::SampleBuffer& buffer);

    CWCameraManager& manager_;
    bool withVideo_;
    std::shared_ptr<media::SteppedClock> captureClock_;
    bool writerKeepsUp_;
    std::shared_ptr<media::VirtualClock> clock_;
    media::SyntheticVideoSource camera_;
    media::SyntheticAudioSource microphone_;
    std::shared_ptr<const media::SampleBuffer> nextFrame_;
    std::shared_ptr<const media::SampleBuffer> nextSound_;
    media::MediaTime fed_;
};

}  // namespace cameratest
