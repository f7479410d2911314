/*
 * Hands capture samples to a delegate on its queue while counting those queued but not yet
 * handled. deliver raises the count under the mutex, and the queued task lowers it through
 * sampleHandled, which wakes capture threads waiting for room.
 */
#include "media/CaptureDataOutput.h"

namespace media {

void CaptureDataOutput::setSampleBufferDelegate(std::weak_ptr<CaptureSampleBufferDelegate> delegate,
                                                std::shared_ptr<dispatch::Queue> queue)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
    queue_ = std::move(queue);
}

void CaptureDataOutput::deliver(const std::shared_ptr<const SampleBuffer>& buffer,
                                const std::shared_ptr<CaptureConnection>& connection)
{
    std::unique_lock lock(mutex_);
    // Without a queue or a live delegate, the sample is dropped and not counted.
    if (!queue_ || delegate_.expired())
        return;
    if (discardsLateSamples()) {
        if (waiting_ > 0)
            return;
    } else {
        // Blocks the capture thread until fewer than maximumWaitingSamples are pending. The wait
        // releases the mutex so that sampleHandled can run.
        room_.wait(lock, [this] { return waiting_ < maximumWaitingSamples; });
    }
    ++waiting_;
    const auto delegate = delegate_;
    const auto queue = queue_;
    lock.unlock();

    // The task keeps the output alive, so sampleHandled runs even after the delegate has gone.
    const auto self = std::static_pointer_cast<CaptureDataOutput>(shared_from_this());
    dispatch::async(queue, [self, delegate, buffer, connection] {
        if (const auto receiver = delegate.lock())
            receiver->captureOutputDidOutputSampleBuffer(*self, buffer, connection);
        self->sampleHandled();
    });
}

void CaptureDataOutput::sampleHandled()
{
    std::lock_guard lock(mutex_);
    --waiting_;
    room_.notify_all();
}

}  // namespace media
