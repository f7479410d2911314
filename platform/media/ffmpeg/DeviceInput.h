#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/Result.h"
#include "media/Clock.h"
#include "media/DeviceInputSettings.h"
#include "media/MediaTime.h"
#include "media/MediaType.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace media::ffmpeg {

// One stream of a live libavdevice input, decoded frame by frame, with the
// device's timestamps moved onto the media clock. Reading happens on one
// thread; close() may come from any other.
class DeviceInput {
public:
    // Opens the input and the decoder of its best stream of the type; times
    // are answered in the timescale (0: the stream's sample rate).
    static base::Result<std::unique_ptr<DeviceInput>> open(const DeviceInputSettings& settings, MediaType type,
                                                           std::int32_t timescale, std::shared_ptr<Clock> clock);
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // The next decoded frame, valid until the next call; none once the device
    // has ended or failed, or the input has been closed.
    const AVFrame* nextFrame();
    // When the frame was captured, on the media clock.
    MediaTime presentationTime(const AVFrame& frame);
    // How long the frame lasts; invalid when neither the frame nor the stream says.
    MediaTime duration(const AVFrame& frame) const;
    void close();

private:
    DeviceInput(std::string name, std::int32_t timescale, std::shared_ptr<Clock> clock);

    static int interrupted(void* opaque);
    base::Result<void> openStream(const DeviceInputSettings& settings, MediaType type);
    // Hands the decoder the stream's next packet; false once there is none.
    bool feedDecoder();
    // Waits for the next packet of any stream; false at the end of the input.
    bool readPacket();

    const std::string name_;
    std::int32_t timescale_;
    const std::shared_ptr<Clock> clock_;
    AVFormatContext* input_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int streamIndex_ = -1;
    bool ended_ = false;
    std::atomic<bool> closing_ = false;
    // Media-clock ticks minus device ticks, fixed by the first frame.
    std::optional<std::int64_t> clockOffset_;
};

}  // namespace media::ffmpeg
