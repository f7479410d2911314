#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "dispatch/Dispatch.h"
#include "media/CaptureOutput.h"
#include "media/CaptureSampleBufferDelegate.h"

namespace media {

// An output that hands each sample to a delegate on a serial queue the caller
// gives. While the delegate is still busy with earlier samples, a new one is
// dropped when the output discards late samples, and otherwise waits for room
// (the capture thread holds back, so nothing is lost).
class CaptureDataOutput : public CaptureOutput {
public:
    // The delegate is not kept alive; once it is gone samples are dropped.
    void setSampleBufferDelegate(std::weak_ptr<CaptureSampleBufferDelegate> delegate,
                                 std::shared_ptr<dispatch::Queue> queue);

    // How many samples may wait for the delegate when none is discarded.
    static constexpr int maximumWaitingSamples = 4;

protected:
    virtual bool discardsLateSamples() const = 0;
    void deliver(const std::shared_ptr<const SampleBuffer>& buffer,
                 const std::shared_ptr<CaptureConnection>& connection) override;

private:
    void sampleHandled();

    std::mutex mutex_;
    std::condition_variable room_;
    std::weak_ptr<CaptureSampleBufferDelegate> delegate_;
    std::shared_ptr<dispatch::Queue> queue_;
    int waiting_ = 0;
};

}  // namespace media
