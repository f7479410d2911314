/*
 * Writes a QuickTime movie with libavformat, keeping the format context and the video and optional
 * audio encoders in one Muxing object that lives from startWriting until finishWriting or the
 * first failure. Status moves from Unknown to Writing to Completed, or to Failed through fail,
 * which also drops the Muxing. Calls go startWriting, startSession, append, finishWriting; buffers
 * are timed from the session start, video in the encoder's timescale and audio in samples.
 */
#include "media/MovieWriter.h"

#include <chrono>

#include "media/CaptureDate.h"
#include "media/ffmpeg/AudioStreamEncoder.h"
#include "media/ffmpeg/FFmpegError.h"
#include "media/ffmpeg/LibrarySetup.h"
#include "media/ffmpeg/MovieTimescale.h"
#include "media/ffmpeg/VideoStreamEncoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {

struct MovieWriter::Muxing {
    AVFormatContext* context = nullptr;
    std::unique_ptr<ffmpeg::VideoStreamEncoder> video;
    std::unique_ptr<ffmpeg::AudioStreamEncoder> audio;

    // The encoders, made on this context, are reset before the file is closed and the context
    // freed.
    ~Muxing()
    {
        video.reset();
        audio.reset();
        if (context && context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

MovieWriter::MovieWriter(std::filesystem::path path, MovieWriterSettings settings)
    : path_(std::move(path)), settings_(settings)
{
}

MovieWriter::~MovieWriter() = default;

base::Result<void> MovieWriter::fail(base::Error error)
{
    status_ = Status::Failed;
    error_ = error;
    muxing_.reset();
    return error;
}

base::Result<void> MovieWriter::startWriting()
{
    // A writer is used once: any state other than Unknown refuses another start.
    if (status_ != Status::Unknown)
        return base::Error::make(base::ErrorCode::Refused, "the writer of %@ has already started", path_.string());
    ffmpeg::prepareLibrary();
    std::error_code ignored;
    // An existing file is removed first; an error doing so is ignored and left to the open below.
    std::filesystem::remove(path_, ignored);
    muxing_ = std::make_unique<Muxing>();
    const std::string file = path_.string();
    if (const int status = avformat_alloc_output_context2(&muxing_->context, nullptr, "mov", file.c_str()); status < 0)
        return fail(ffmpeg::ffmpegError(status, "making a QuickTime movie"));
    auto video = ffmpeg::VideoStreamEncoder::create(muxing_->context, settings_);
    if (!video)
        return fail(video.error());
    muxing_->video = std::move(*video);
    if (settings_.audioChannels > 0) {
        auto audio = ffmpeg::AudioStreamEncoder::create(muxing_->context, settings_);
        if (!audio)
            return fail(audio.error());
        muxing_->audio = std::move(*audio);
    }
    if (const int status = avio_open(&muxing_->context->pb, file.c_str(), AVIO_FLAG_WRITE); status < 0)
        return fail(ffmpeg::ffmpegError(status, "opening " + file));
    // Settings without a creation time get the current time in movieCreationTime's form.
    const std::string created = settings_.creationTime.empty() ? movieCreationTime(std::chrono::system_clock::now())
                                                                : settings_.creationTime;
    av_dict_set(&muxing_->context->metadata, "creation_time", created.c_str(), 0);
    AVDictionary* options = nullptr;
    if (settings_.optimizeForNetworkUse)
        av_dict_set(&options, "movflags", "+faststart", 0);
    // A movie without sound passes rate 0 to movieTimescale.
    const int soundRate = settings_.audioChannels > 0 ? settings_.audioSampleRate : 0;
    av_dict_set_int(&options, "movie_timescale", ffmpeg::movieTimescale(soundRate), 0);
    const int written = avformat_write_header(muxing_->context, &options);
    av_dict_free(&options);
    // Failing here drops the Muxing, closing the partly written file.
    if (written < 0)
        return fail(ffmpeg::ffmpegError(written, "writing the header of " + file));
    status_ = Status::Writing;
    return {};
}

void MovieWriter::startSession(MediaTime sourceTime)
{
    sessionStart_ = sourceTime;
}

bool MovieWriter::isReadyForMoreMediaData(MediaType type) const
{
    // Audio is ready only when an audio encoder was made, that is when audioChannels was positive.
    return status_ == Status::Writing && (type == MediaType::Video || muxing_->audio);
}

base::Result<void> MovieWriter::append(const SampleBuffer& buffer)
{
    if (status_ != Status::Writing || !sessionStart_)
        return base::Error::make(base::ErrorCode::Refused, "%@ is not writing a session", path_.string());
    // An invalid or negative offset, such as a buffer stamped before the session start, is refused
    // without failing the writer.
    const MediaTime sinceStart = buffer.presentationTime() - *sessionStart_;
    if (!sinceStart.isValid() || sinceStart < MediaTime::zero())
        return base::Error::make(base::ErrorCode::Invalid, "a buffer before the session of %@", path_.string());
    if (buffer.mediaType() == MediaType::Video)
        return appendVideo(buffer, sinceStart);
    if (!muxing_->audio)
        return base::Error::make(base::ErrorCode::Invalid, "%@ has no audio track", path_.string());
    // Audio pts counts samples: 0.5 s after the session start at 48000 Hz is 24000.
    const MediaTime pts = sinceStart.rescaled(settings_.audioSampleRate);
    if (auto appended = muxing_->audio->append(buffer, pts.value); !appended)
        return appended.error().code == base::ErrorCode::Invalid ? appended : fail(appended.error());
    return {};
}

base::Result<void> MovieWriter::appendVideo(const SampleBuffer& frame, MediaTime sinceStart)
{
    const std::int64_t pts = sinceStart.rescaled(ffmpeg::VideoStreamEncoder::timescale).value;
    // Pts must strictly increase; lastVideoPts_ starts at -1 so the first frame may sit at 0.
    if (pts <= lastVideoPts_)
        return base::Error::make(base::ErrorCode::Invalid, "a video frame out of order in %@", path_.string());
    if (auto appended = muxing_->video->append(frame, pts); !appended)
        return appended.error().code == base::ErrorCode::Unsupported ? appended : fail(appended.error());
    lastVideoPts_ = pts;
    return {};
}

base::Result<void> MovieWriter::finishWriting()
{
    if (status_ != Status::Writing)
        return base::Error::make(base::ErrorCode::Refused, "%@ is not being written", path_.string());
    // Encoders are flushed before the trailer so the frames they still hold reach the file.
    if (auto flushed = muxing_->video->flush(); !flushed)
        return fail(flushed.error());
    if (muxing_->audio)
        if (auto flushed = muxing_->audio->finish(); !flushed)
            return fail(flushed.error());
    if (const int status = av_write_trailer(muxing_->context); status < 0)
        return fail(ffmpeg::ffmpegError(status, "finishing " + path_.string()));
    // Dropping the Muxing closes the file and frees the context.
    muxing_.reset();
    status_ = Status::Completed;
    return {};
}

}  // namespace media
