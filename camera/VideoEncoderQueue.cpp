/*
 * Runs every write on its own serial queue and keeps separate counts of the video and audio
 * buffers still waiting, so the caller can drop a buffer instead of piling up memory.
 */
#include "camera/VideoEncoderQueue.h"

VideoEncoderQueue::VideoEncoderQueue(int picturesWaiting, int soundsWaiting)
    : maximumPictures_(picturesWaiting), maximumSounds_(soundsWaiting)
{
}

bool VideoEncoderQueue::encodeFrame(const std::shared_ptr<VideoEncoder>& encoder,
                                    std::shared_ptr<const media::SampleBuffer> buffer, bool isVideo, bool backCamera)
{
    auto& count = isVideo ? waiting_->pictures : waiting_->sounds;
    const int maximum = isVideo ? maximumPictures_ : maximumSounds_;
    // The compare-exchange loop reserves a slot only while the count is below the maximum; with a
    // maximum of 3 and 3 waiting, the buffer is refused.
    int waiting = count.load();
    do {
        if (waiting >= maximum)
            return false;
    } while (!count.compare_exchange_weak(waiting, waiting + 1));
    dispatch::async(queue_, [encoder, buffer = std::move(buffer), isVideo, backCamera, waiting = waiting_] {
        encoder->encodeFrame(*buffer, isVideo, backCamera);
        // The slot is given back after the write, whether or not the encoder took the buffer.
        --(isVideo ? waiting->pictures : waiting->sounds);
    });
    return true;
}

void VideoEncoderQueue::finish(const std::shared_ptr<VideoEncoder>& encoder)
{
    dispatch::async(queue_, [encoder] { encoder->finishWithCompletionHandler({}); });
}

void VideoEncoderQueue::drain()
{
    // An empty synchronous block on a serial queue returns only after every block queued before it
    // has run.
    dispatch::sync(queue_, [] {});
}
