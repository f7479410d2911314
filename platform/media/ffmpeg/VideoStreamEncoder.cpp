/*
 * Sets up the H.264 track of a movie and encodes BGRA frames into it. create() runs configure(),
 * which checks the size and rate, picks the encoder, fills in the context and opens it (adding the
 * stream). It then stores the display matrix on that stream and allocates one YUV 4:2:0 frame.
 * append() converts each picture into that single reused frame and hands it to the base class to
 * encode and write.
 */
#include "media/ffmpeg/VideoStreamEncoder.h"

#include "media/ffmpeg/DisplayMatrix.h"
#include "media/ffmpeg/FFmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace media::ffmpeg {

namespace {

// x264 where the build has it, or whatever H.264 encoder there is.
const AVCodec* h264Encoder()
{
    if (const AVCodec* codec = avcodec_find_encoder_by_name("libx264"))
        return codec;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

}  // namespace

base::Result<std::unique_ptr<VideoStreamEncoder>> VideoStreamEncoder::create(AVFormatContext* muxer,
                                                                             const MovieWriterSettings& settings)
{
    std::unique_ptr<VideoStreamEncoder> encoder(new VideoStreamEncoder(muxer));
    if (auto configured = encoder->configure(settings); !configured)
        return configured.error();
    return encoder;
}

VideoStreamEncoder::~VideoStreamEncoder()
{
    av_frame_free(&frame_);
    sws_freeContext(scaler_);
}

base::Result<void> VideoStreamEncoder::configure(const MovieWriterSettings& settings)
{
    // 4:2:0 halves the chroma planes in both directions, so odd sizes are refused, along with
    // empty ones and a rate of zero or less.
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2
        || settings.framesPerSecond <= 0)
        return base::Error::make(base::ErrorCode::Invalid, "a video track of %d x %d pixels at %d frames per second",
                                 settings.width, settings.height, settings.framesPerSecond);
    const AVCodec* codec = h264Encoder();
    if (!codec)
        return ffmpegError(AVERROR_ENCODER_NOT_FOUND, "finding an H.264 encoder");
    AVCodecContext* context = allocateContext(codec);
    if (!context)
        return ffmpegError(AVERROR(ENOMEM), "making the video encoder");
    context->width = settings.width;
    context->height = settings.height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    // Timestamps count 90000 ticks a second, and open() gives the muxer stream this same base.
    context->time_base = AVRational{1, timescale};
    context->framerate = AVRational{settings.framesPerSecond, 1};
    // A key frame once a second: at 30 fps, every 30th frame.
    context->gop_size = settings.framesPerSecond;
    // For example, 30 fps gives 3000 ticks per frame. The division truncates, so 7 fps gives
    // 12857.
    packetDuration_ = timescale / settings.framesPerSecond;
    // Real-time writing: no frame waits for later ones, so what is appended is in the file once finished.
    av_opt_set(context->priv_data, "preset", settings.highestQuality ? "medium" : "veryfast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    // A constant quality of 16 asks for a high, steady quality rather than a bitrate.
    if (settings.highestQuality)
        av_opt_set(context->priv_data, "crf", "16", 0);
    if (auto opened = open(nullptr); !opened)
        return opened;
    // The display matrix goes on the stream, which exists only once open() has run.
    if (auto stored = storeDisplayMatrix(stream(), settings.transform); !stored)
        return stored;
    frame_ = av_frame_alloc();
    if (!frame_)
        return ffmpegError(AVERROR(ENOMEM), "making a video frame");
    frame_->format = context->pix_fmt;
    frame_->width = context->width;
    frame_->height = context->height;
    // Allocates the three planes once; every append() reuses this frame.
    if (const int status = av_frame_get_buffer(frame_, 0); status < 0)
        return ffmpegError(status, "making a video frame");
    return {};
}

base::Result<void> VideoStreamEncoder::append(const SampleBuffer& frame, std::int64_t pts)
{
    const auto& format = frame.videoFormat();
    // The cached context is kept while the source size stays the same and is remade when it
    // changes. A picture of any size is thus scaled to the encoder's size.
    scaler_ = sws_getCachedContext(scaler_, format.width, format.height, AV_PIX_FMT_BGRA, context_->width,
                                   context_->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        return base::Error::make(base::ErrorCode::Unsupported, "converting a %d x %d frame", format.width,
                                 format.height);
    // The encoder may still hold the last frame's buffers; when they are shared, the frame gets
    // its own first, so converting the next picture leaves the frame being encoded unchanged.
    if (const int status = av_frame_make_writable(frame_); status < 0)
        return ffmpegError(status, "reusing the video frame");
    const std::uint8_t* source[1] = {frame.pixels().data()};
    const int sourceStride[1] = {format.bytesPerRow};
    // One packed BGRA plane in, three planes out, converting the picture's full height.
    sws_scale(scaler_, source, sourceStride, 0, format.height, frame_->data, frame_->linesize);
    // pts is in ticks of timescale, which is the codec time base, so it goes to the encoder
    // unchanged.
    frame_->pts = pts;
    return encode(frame_);
}

}  // namespace media::ffmpeg
