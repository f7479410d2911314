#include "ui/CapturePreviewOutput.h"

#include "dispatch/Dispatch.h"

namespace ui {

std::shared_ptr<CapturePreviewOutput> CapturePreviewOutput::create(FrameHandler handler)
{
    return std::shared_ptr<CapturePreviewOutput>(new CapturePreviewOutput(std::move(handler)));
}

std::shared_ptr<media::CaptureConnection> CapturePreviewOutput::connection()
{
    const auto current = connectionWithMediaType(media::MediaType::Video);
    std::lock_guard lock(mutex_);
    if (current)
        adoptLocked(current);
    return current;
}

void CapturePreviewOutput::stopHandingOver()
{
    handler_ = nullptr;
}

void CapturePreviewOutput::adoptLocked(const std::shared_ptr<media::CaptureConnection>& connection)
{
    if (connection == adopted_)
        return;
    connection->setVideoOrientation(adopted_ ? adopted_->videoOrientation()
                                             : media::CaptureVideoOrientation::Portrait);
    adopted_ = connection;
}

void CapturePreviewOutput::deliver(const std::shared_ptr<const media::SampleBuffer>& buffer,
                                   const std::shared_ptr<media::CaptureConnection>& connection)
{
    std::lock_guard lock(mutex_);
    adoptLocked(connection);
    const bool handOverPending = waiting_ != nullptr;
    waiting_ = buffer;
    waitingOrientation_ = connection->uprightImageOrientation();
    if (handOverPending)
        return;
    const auto self = std::static_pointer_cast<CapturePreviewOutput>(shared_from_this());
    dispatch::async(dispatch::mainQueue(), [self] { self->handOver(); });
}

void CapturePreviewOutput::handOver()
{
    Frame frame;
    {
        std::lock_guard lock(mutex_);
        frame = {std::move(waiting_), waitingOrientation_};
        waiting_ = nullptr;
    }
    if (handler_ && frame.buffer)
        handler_(frame);
}

}  // namespace ui
