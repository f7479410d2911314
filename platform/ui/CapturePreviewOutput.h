#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "media/CaptureOutput.h"

namespace ui {

// The tap through which a preview layer sees a capture session's camera. Only
// the newest frame waits for the main queue: a busy screen skips frames and
// never holds the camera back.
class CapturePreviewOutput : public media::CaptureOutput {
public:
    struct Frame {
        std::shared_ptr<const media::SampleBuffer> buffer;
        // How the frame is turned to stand upright.
        graphics::Orientation orientation = graphics::Orientation::Up;
    };
    using FrameHandler = std::function<void(const Frame& frame)>;

    // The handler runs on the main queue.
    static std::shared_ptr<CapturePreviewOutput> create(FrameHandler handler);

    media::MediaType acceptedMediaType() const override { return media::MediaType::Video; }

    // The connection to the session's camera; none without one. A preview starts
    // in portrait, and a new camera's connection keeps the orientation chosen on
    // the one before.
    std::shared_ptr<media::CaptureConnection> connection();

    // No frame reaches the handler from now on. Main thread.
    void stopHandingOver();

protected:
    // Mirrors the front camera, as a phone's preview does.
    media::CaptureConnection::Capabilities connectionCapabilities() const override { return {true, false, true}; }
    void deliver(const std::shared_ptr<const media::SampleBuffer>& buffer,
                 const std::shared_ptr<media::CaptureConnection>& connection) override;

private:
    explicit CapturePreviewOutput(FrameHandler handler) : handler_(std::move(handler)) {}
    void adoptLocked(const std::shared_ptr<media::CaptureConnection>& connection);
    void handOver();

    FrameHandler handler_;  // main thread only
    std::mutex mutex_;
    std::shared_ptr<media::CaptureConnection> adopted_;
    std::shared_ptr<const media::SampleBuffer> waiting_;
    graphics::Orientation waitingOrientation_ = graphics::Orientation::Up;
};

}  // namespace ui
