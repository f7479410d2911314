/*
 * Encodes one AAC track. create() makes the encoder, a sample converter and a sample queue.
 * append() turns each interleaved buffer into planar samples, queues them and encodes every whole
 * encoder frame, and finish() encodes the shorter rest and drains the codec. The codec context
 * comes from the StreamEncoder base, and nextPts_ is shared by append() and encodeGathered(): it
 * is set once from the first buffer and then advances by each frame's sample count. Calls go
 * create, any number of appends, then finish.
 */
#include "media/ffmpeg/AudioStreamEncoder.h"

#include <algorithm>

#include "media/ffmpeg/AacEncoding.h"
#include "media/ffmpeg/FFmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

namespace media::ffmpeg {

base::Result<std::unique_ptr<AudioStreamEncoder>> AudioStreamEncoder::create(AVFormatContext* muxer,
                                                                             const MovieWriterSettings& settings)
{
    // The constructor is private, so every encoder a caller receives has been configured; on
    // failure the partly made encoder is dropped here.
    std::unique_ptr<AudioStreamEncoder> encoder(new AudioStreamEncoder(muxer));
    if (auto configured = encoder->configure(settings); !configured)
        return configured.error();
    return encoder;
}

AudioStreamEncoder::~AudioStreamEncoder()
{
    av_audio_fifo_free(fifo_);
    swr_free(&converter_);
}

base::Result<void> AudioStreamEncoder::configure(const MovieWriterSettings& settings)
{
    // Checked first because the rate also becomes the denominator of the time base.
    if (settings.audioChannels <= 0 || settings.audioSampleRate <= 0)
        return base::Error::make(base::ErrorCode::Invalid, "an audio track of %d channels at %d Hz",
                                 settings.audioChannels, settings.audioSampleRate);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return ffmpegError(AVERROR_ENCODER_NOT_FOUND, "finding an AAC encoder");
    AVCodecContext* context = allocateContext(codec);
    if (!context)
        return ffmpegError(AVERROR(ENOMEM), "making the audio encoder");
    AVDictionary* options = configureAacEncoder(*context, settings.audioSampleRate, settings.audioChannels,
                                                settings.audioBitRate);
    auto opened = open(&options);
    // Freed whether or not opening worked, since the options belong to this call.
    av_dict_free(&options);
    if (!opened)
        return opened;
    // Both sides have the same layout and rate, so the converter only splits interleaved floats
    // into planes and hands back as many samples as it gets.
    if (const int status = swr_alloc_set_opts2(&converter_, &context->ch_layout, AV_SAMPLE_FMT_FLTP,
                                               context->sample_rate, &context->ch_layout, AV_SAMPLE_FMT_FLT,
                                               context->sample_rate, 0, nullptr);
        status < 0)
        return ffmpegError(status, "making the sample converter");
    if (const int status = swr_init(converter_); status < 0)
        return ffmpegError(status, "making the sample converter");
    // Room for four encoder frames to start with.
    fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.audioChannels, context->frame_size * 4);
    if (!fifo_)
        return ffmpegError(AVERROR(ENOMEM), "making the sample queue");
    return {};
}

base::Result<void> AudioStreamEncoder::append(const SampleBuffer& samples, std::int64_t pts)
{
    if (samples.audioFormat().channels != context_->ch_layout.nb_channels
        || samples.audioFormat().sampleRate != context_->sample_rate)
        return base::Error::make(base::ErrorCode::Invalid, "audio of %d channels at %d Hz for a track of %d at %d",
                                 samples.audioFormat().channels, samples.audioFormat().sampleRate,
                                 context_->ch_layout.nb_channels, context_->sample_rate);
    // Only the first buffer's time counts. With 1024-sample frames, a first pts of 48000 gives
    // frames at 48000, 49024 and 50048, whatever later pts say.
    if (nextPts_ < 0)
        nextPts_ = pts;
    const int frames = samples.frameCount();
    AVFrame* planar = av_frame_alloc();
    planar->format = AV_SAMPLE_FMT_FLTP;
    planar->nb_samples = frames;
    av_channel_layout_copy(&planar->ch_layout, &context_->ch_layout);
    // Failures are held in result so that the planar frame is freed on every path.
    base::Result<void> result;
    if (const int status = av_frame_get_buffer(planar, 0); status < 0) {
        result = ffmpegError(status, "making an audio frame");
    } else {
        const auto* interleaved = reinterpret_cast<const std::uint8_t*>(samples.samples().data());
        const int converted = swr_convert(converter_, planar->extended_data, frames, &interleaved, frames);
        if (converted < 0)
            result = ffmpegError(converted, "converting samples");
        else if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planar->extended_data), converted) < converted)
            result = ffmpegError(AVERROR(ENOMEM), "queueing samples");
    }
    av_frame_free(&planar);
    if (!result)
        return result;
    // Only whole frames are encoded here: with 1024-sample frames and 2500 samples queued, two
    // frames are encoded and 452 samples wait.
    return encodeGathered(context_->frame_size);
}

base::Result<void> AudioStreamEncoder::encodeGathered(int minimumFrames)
{
    // The floor of one keeps an empty queue from being read when finish() asks for any remainder.
    while (av_audio_fifo_size(fifo_) >= std::max(minimumFrames, 1)) {
        const int frames = std::min(av_audio_fifo_size(fifo_), context_->frame_size);
        AVFrame* frame = av_frame_alloc();
        frame->format = context_->sample_fmt;
        frame->nb_samples = frames;
        frame->sample_rate = context_->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &context_->ch_layout);
        base::Result<void> result;
        if (const int status = av_frame_get_buffer(frame, 0); status < 0) {
            result = ffmpegError(status, "making an audio frame");
        } else {
            av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame->data), frames);
            // Timed in samples, matching the one-sample time base.
            frame->pts = nextPts_;
            nextPts_ += frames;
            result = encode(frame);
        }
        av_frame_free(&frame);
        if (!result)
            return result;
    }
    return {};
}

base::Result<void> AudioStreamEncoder::finish()
{
    // Encodes the last partial frame, such as those 452 samples, before the codec's delayed output
    // is flushed.
    if (auto gathered = encodeGathered(1); !gathered)
        return gathered;
    return flush();
}

}  // namespace media::ffmpeg
