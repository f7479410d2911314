#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Result.h"
#include "dispatch/Dispatch.h"
#include "graphics/ImageCodec.h"
#include "media/CaptureOutput.h"

namespace media {

struct StillImageOutputSettings {
    enum class Codec { JPEG };
    Codec codec = Codec::JPEG;
    double quality = 0.9;
};

// Takes still photos from the camera's stream: the next frame of a connection,
// turned upright by the connection's orientation, zoomed by its scale-and-crop
// factor and encoded as JPEG, with its image properties (ImagePropertyKeys.h) as
// the buffer's attachments.
class CaptureStillImageOutput : public CaptureOutput {
public:
    // Runs on the output's own queue.
    using Completion = std::function<void(base::Result<std::shared_ptr<const SampleBuffer>>)>;

    static std::shared_ptr<CaptureStillImageOutput> create();

    MediaType acceptedMediaType() const override { return MediaType::Video; }

    StillImageOutputSettings outputSettings() const;
    void setOutputSettings(StillImageOutputSettings settings);

    // From a capture's request until its completion is called.
    bool isCapturingStillImage() const;
    // Told every change of isCapturingStillImage, on the thread that makes it.
    void setCapturingStillImageObserver(std::function<void(bool)> observer);

    // Fails at once when the connection is not one of this output's or its session does not run.
    void captureStillImageAsynchronously(const std::shared_ptr<CaptureConnection>& connection, Completion completion);

    // The photo's JPEG bytes with its attachments' orientation and GPS dictionary written in.
    static base::Result<graphics::EncodedData> jpegStillImageDataRepresentation(const SampleBuffer& buffer);

protected:
    CaptureConnection::Capabilities connectionCapabilities() const override { return {true, false}; }
    void deliver(const std::shared_ptr<const SampleBuffer>& buffer,
                 const std::shared_ptr<CaptureConnection>& connection) override;
    void sessionDidStart() override;
    void sessionDidStop() override;

private:
    struct Request {
        std::shared_ptr<CaptureConnection> connection;
        Completion completion;
    };

    CaptureStillImageOutput();
    // On the queue: clears the capturing flag when no capture is left, then runs the completions.
    void complete(std::vector<Request> requests,
                  std::function<base::Result<std::shared_ptr<const SampleBuffer>>(const Request&)> result);
    void setCapturing(bool capturing);

    const std::shared_ptr<dispatch::Queue> queue_;
    mutable std::mutex mutex_;
    StillImageOutputSettings settings_;
    std::function<void(bool)> observer_;
    std::vector<Request> waiting_;  // for their connection's next frame
    int unfinished_ = 0;            // accepted and not yet completed
    bool sessionRunning_ = false;
};

}  // namespace media
