/*
 * Reads one stream of a live capture device. open() finds the input format, opens the device
 * without blocking and sets up a decoder for its best stream of the asked type. nextFrame() asks
 * the decoder for frames, and when the decoder wants more, feedDecoder() passes it the stream's
 * packets that readPacket() polls from the device. presentationTime() moves device timestamps onto
 * the shared clock by an offset fixed at the first stamped frame. close() only raises an atomic
 * flag that the read loops and FFmpeg's interrupt callback watch, so another thread can stop a
 * waiting reader.
 */
#include "media/ffmpeg/DeviceInput.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "base/Log.h"
#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/LibrarySetup.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media::ffmpeg {

namespace {

// Inputs are opened without blocking, so that closing never waits on a device
// that has stopped delivering; between empty reads the reader sleeps this long.
constexpr std::chrono::milliseconds pollInterval{5};

AVMediaType avMediaType(MediaType type)
{
    return type == MediaType::Audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
}

}  // namespace

base::Result<std::unique_ptr<DeviceInput>> DeviceInput::open(const DeviceInputSettings& settings, MediaType type,
                                                             std::int32_t timescale, std::shared_ptr<Clock> clock)
{
    prepareDevices();
    auto input = std::unique_ptr<DeviceInput>(
        new DeviceInput(settings.format + " " + settings.device, timescale, std::move(clock)));
    if (auto opened = input->openStream(settings, type); !opened)
        return opened.error();
    return input;
}

// The name, format then device, is used only in messages.
DeviceInput::DeviceInput(std::string name, std::int32_t timescale, std::shared_ptr<Clock> clock)
    : name_(std::move(name)), timescale_(timescale), clock_(std::move(clock))
{
}

DeviceInput::~DeviceInput()
{
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&input_);
}

// FFmpeg calls this during its blocking work on the input; a nonzero answer makes that work give
// up once close() has been called.
int DeviceInput::interrupted(void* opaque)
{
    return static_cast<const DeviceInput*>(opaque)->closing_.load() ? 1 : 0;
}

base::Result<void> DeviceInput::openStream(const DeviceInputSettings& settings, MediaType type)
{
    const AVInputFormat* format = av_find_input_format(settings.format.c_str());
    if (!format)
        return base::Error::make(base::ErrorCode::Unsupported, "this FFmpeg has no %@ input", settings.format);
    input_ = avformat_alloc_context();
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!input_ || !packet_ || !frame_)
        return ffmpegError(AVERROR(ENOMEM), "opening " + name_);
    input_->flags |= AVFMT_FLAG_NONBLOCK;
    input_->interrupt_callback = {&DeviceInput::interrupted, this};
    AVDictionary* options = nullptr;
    for (const auto& [key, value] : settings.options)
        av_dict_set(&options, key.c_str(), value.c_str(), 0);
    // On failure FFmpeg frees the context and nulls input_, and the options it did not use are
    // left in the dictionary to be freed.
    const int status = avformat_open_input(&input_, settings.device.c_str(), format, &options);
    av_dict_free(&options);
    if (status < 0)
        return ffmpegError(status, "opening " + name_);

    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(input_, avMediaType(type), -1, -1, &codec, 0);
    if (streamIndex_ < 0)
        return ffmpegError(streamIndex_, "finding the stream of " + name_);
    decoder_ = avcodec_alloc_context3(codec);
    if (!decoder_)
        return ffmpegError(AVERROR(ENOMEM), "making a decoder for " + name_);
    const AVStream* stream = input_->streams[streamIndex_];
    avcodec_parameters_to_context(decoder_, stream->codecpar);
    decoder_->pkt_timebase = stream->time_base;
    // Zero takes the stream's sample rate; a video stream has none, so it needs an explicit
    // timescale or opening fails below.
    if (timescale_ == 0)
        timescale_ = stream->codecpar->sample_rate;
    if (timescale_ <= 0)
        return base::Error::make(base::ErrorCode::Unsupported, "%@ names no sample rate", name_);
    if (const int opened = avcodec_open2(decoder_, codec, nullptr); opened < 0)
        return ffmpegError(opened, "opening the decoder of " + name_);
    return {};
}

const AVFrame* DeviceInput::nextFrame()
{
    // Drops the frame handed out by the last call before the frame is reused.
    av_frame_unref(frame_);
    while (!ended_ && !closing_) {
        const int status = avcodec_receive_frame(decoder_, frame_);
        if (status == 0)
            return frame_;
        // Any other failure is one damaged frame, and the device goes on.
        if (status == AVERROR_EOF || (status == AVERROR(EAGAIN) && !feedDecoder()))
            ended_ = true;
    }
    return nullptr;
}

bool DeviceInput::feedDecoder()
{
    while (readPacket()) {
        // Packets of the input's other streams are discarded until one of ours reaches the
        // decoder.
        const bool ours = packet_->stream_index == streamIndex_;
        // A packet the decoder refuses (a torn camera frame) is dropped.
        if (ours)
            avcodec_send_packet(decoder_, packet_);
        av_packet_unref(packet_);
        if (ours)
            return true;
    }
    return false;
}

bool DeviceInput::readPacket()
{
    while (!closing_) {
        const int status = av_read_frame(input_, packet_);
        // The nonblocking input has nothing yet, so the reader sleeps and retries, checking
        // closing_ each round so that close() is noticed within one interval.
        if (status == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(pollInterval);
            continue;
        }
        // The end of the input and failures caused by closing end reading without a log entry.
        if (status < 0 && status != AVERROR_EOF && !closing_)
            base::log("Capture input ended: %@", ffmpegError(status, "reading " + name_));
        return status >= 0;
    }
    return false;
}

MediaTime DeviceInput::presentationTime(const AVFrame& frame)
{
    // Clock seconds in ticks: 12.5 s at a timescale of 48000 is 600000.
    const std::int64_t now = std::llround(clock_->now() * timescale_);
    if (frame.best_effort_timestamp == AV_NOPTS_VALUE)
        return MediaTime::make(now, timescale_);
    const std::int64_t deviceTicks =
        av_rescale_q(frame.best_effort_timestamp, input_->streams[streamIndex_]->time_base, AVRational{1, timescale_});
    // A first frame at device tick 90000 read at 600000 fixes the offset at 510000; a frame 960
    // device ticks later then gets 600960 whatever the clock reads, which keeps the device's
    // spacing.
    if (!clockOffset_)
        clockOffset_ = now - deviceTicks;
    return MediaTime::make(deviceTicks + *clockOffset_, timescale_);
}

MediaTime DeviceInput::duration(const AVFrame& frame) const
{
    const AVStream* stream = input_->streams[streamIndex_];
    const AVRational target{1, timescale_};
    // The packet's own duration comes first, else one frame of the average rate: 30 frames a
    // second at timescale 600 gives 20 ticks.
    if (frame.pkt_duration > 0)
        return MediaTime::make(av_rescale_q(frame.pkt_duration, stream->time_base, target), timescale_);
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        return MediaTime::make(av_rescale_q(1, av_inv_q(stream->avg_frame_rate), target), timescale_);
    return MediaTime::invalid();
}

void DeviceInput::close()
{
    closing_ = true;
}

}  // namespace media::ffmpeg
