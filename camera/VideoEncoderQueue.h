#pragma once

#include <atomic>
#include <memory>

#include "camera/VideoEncoder.h"
#include "dispatch/Dispatch.h"

// The scene writers' own serial queue, so that encoding never holds up the
// sample queue. Buffers handed over are written in the order given, each
// writer finished behind the buffers handed to it before. Memory stays bounded:
// a buffer that finds as many of its kind waiting as allowed is not taken, and
// the caller tells that the writer is behind.
class VideoEncoderQueue {
public:
    VideoEncoderQueue(int picturesWaiting, int soundsWaiting);

    // False when the buffer was not taken.
    bool encodeFrame(const std::shared_ptr<VideoEncoder>& encoder, std::shared_ptr<const media::SampleBuffer> buffer,
                     bool isVideo, bool backCamera);
    void finish(const std::shared_ptr<VideoEncoder>& encoder);
    // Returns once everything handed over so far is written.
    void drain();
    const std::shared_ptr<dispatch::Queue>& queue() const { return queue_; }

private:
    struct Waiting {
        std::atomic<int> pictures{0};
        std::atomic<int> sounds{0};
    };

    const std::shared_ptr<dispatch::Queue> queue_ = dispatch::Queue::createSerial("videoWriterQueue");
    const int maximumPictures_;
    const int maximumSounds_;
    // Shared with the queued blocks, which may outlive the queue's owner.
    const std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();
};
