#include "ui/CaptureVideoPreviewLayer.h"

#include "media/SampleBufferImage.h"
#include "ui/Transaction.h"

namespace ui {

std::shared_ptr<CaptureVideoPreviewLayer> CaptureVideoPreviewLayer::create(std::shared_ptr<media::CaptureSession> session)
{
    auto layer = std::shared_ptr<CaptureVideoPreviewLayer>(new CaptureVideoPreviewLayer());
    layer->output_ = CapturePreviewOutput::create(
        [weak = std::weak_ptr<CaptureVideoPreviewLayer>(layer)](const CapturePreviewOutput::Frame& frame) {
            if (const auto self = weak.lock())
                self->showFrame(frame);
        });
    layer->setSession(std::move(session));
    return layer;
}

CaptureVideoPreviewLayer::CaptureVideoPreviewLayer()
{
    setContentsGravity(contentsGravityFor(videoGravity_));
}

CaptureVideoPreviewLayer::~CaptureVideoPreviewLayer()
{
    output_->stopHandingOver();
    if (session_)
        session_->removeOutput(output_);
}

void CaptureVideoPreviewLayer::setSession(std::shared_ptr<media::CaptureSession> session)
{
    if (session == session_)
        return;
    if (session_)
        session_->removeOutput(output_);
    session_ = std::move(session);
    if (session_)
        session_->addOutput(output_);
}

void CaptureVideoPreviewLayer::setVideoGravity(VideoGravity gravity)
{
    videoGravity_ = gravity;
    setContentsGravity(contentsGravityFor(gravity));
}

void CaptureVideoPreviewLayer::showFrame(const CapturePreviewOutput::Frame& frame)
{
    const auto image = media::imageFromSampleBuffer(*frame.buffer);
    if (!image)
        return;
    // A live picture replaces its frames outright; a cross-fade would blur motion.
    const auto before = contents();
    Transaction::begin();
    Transaction::setDisableActions(true);
    setContents(graphics::Image::create(image->bitmap(), 1.0, frame.orientation));
    Transaction::commit();
    // What lies over the picture may follow its shape (another camera, a turned connection).
    const auto owner = superlayer();
    if (owner && (!before || before->size() != contents()->size()))
        owner->setNeedsLayout();
}

}  // namespace ui
