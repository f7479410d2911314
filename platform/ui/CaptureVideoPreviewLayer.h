#pragma once

#include <memory>

#include "media/CaptureSession.h"
#include "ui/CapturePreviewOutput.h"
#include "ui/Layer.h"
#include "ui/VideoGravity.h"

namespace ui {

// A layer showing the live picture of a capture session's camera: the newest
// frame, turned upright for its connection's orientation (and a front camera's
// mirrored, as the user sees himself in a mirror), in the layer's video gravity.
// Frames arrive on the main queue; older ones waiting are skipped. A frame of a
// new shape asks the layer above to lay out again. Main thread only.
class CaptureVideoPreviewLayer : public Layer {
public:
    // With no session the layer shows nothing until one is set.
    static std::shared_ptr<CaptureVideoPreviewLayer> create(std::shared_ptr<media::CaptureSession> session = nullptr);
    ~CaptureVideoPreviewLayer() override;

    const std::shared_ptr<media::CaptureSession>& session() const { return session_; }
    void setSession(std::shared_ptr<media::CaptureSession> session);
    // The connection to the session's camera (portrait at first); none without one.
    std::shared_ptr<media::CaptureConnection> connection() const { return output_->connection(); }

    VideoGravity videoGravity() const { return videoGravity_; }
    void setVideoGravity(VideoGravity gravity);
    // A frame has been shown.
    bool isReadyForDisplay() const { return contents() != nullptr; }

private:
    CaptureVideoPreviewLayer();
    void showFrame(const CapturePreviewOutput::Frame& frame);

    std::shared_ptr<CapturePreviewOutput> output_;
    std::shared_ptr<media::CaptureSession> session_;
    VideoGravity videoGravity_ = VideoGravity::ResizeAspect;
};

}  // namespace ui
