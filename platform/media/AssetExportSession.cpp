/*
 * Exports a composition to a movie file on a serial queue. Only the first exportAsynchronously
 * call moves the status from Unknown to Waiting and queues run. run writes to a .partial file and
 * renames it onto the output path only on success. When PacketJoiner can join the first video and
 * audio tracks' segments, it copies them as they are; otherwise those tracks are read and handed
 * to MovieWriter in presentation-time order. Cancellation is a flag checked between samples and in
 * the joiner's progress callback. Progress reaches the handler only when it passes a new whole
 * percent, and the completion runs once, after the error and the final status are set.
 */
#include "media/AssetExportSession.h"

#include <algorithm>
#include <cmath>

#include "dispatch/Dispatch.h"
#include "media/CompositionTrackReader.h"
#include "media/MovieWriter.h"
#include "media/ffmpeg/PacketJoiner.h"

namespace media {

namespace {

base::Error cancelledError()
{
    return base::Error::make(base::ErrorCode::Refused, "the export was cancelled");
}

std::optional<AssetTrack> firstSourceTrack(const MutableComposition& composition, MediaType type)
{
    const auto tracks = composition.tracksWithMediaType(type);
    // Only the first track of the type is consulted; having no such tracks gives none.
    return tracks.empty() ? std::nullopt : tracks.front()->firstSourceTrack();
}

base::Result<void> checkSources(const MutableComposition& composition)
{
    for (const auto& track : composition.tracks())
        for (const auto& segment : track->segments()) {
            std::error_code error;
            // A missing path, or one that is not a regular file such as a directory, fails the
            // export before anything is written. The error_code overload keeps the check from
            // throwing.
            if (!std::filesystem::is_regular_file(segment.sourcePath, error))
                return base::Error::make(base::ErrorCode::NotFound, "the source %@ is missing",
                                         segment.sourcePath.string());
        }
    return {};
}

}  // namespace

std::shared_ptr<AssetExportSession> AssetExportSession::create(std::shared_ptr<const MutableComposition> composition,
                                                               const std::string& presetName)
{
    // Only the highest-quality preset is accepted; any other name or a null composition yields no
    // session.
    if (!composition || presetName != kAssetExportPresetHighestQuality)
        return nullptr;
    return std::shared_ptr<AssetExportSession>(new AssetExportSession(std::move(composition)));
}

AssetExportSession::AssetExportSession(std::shared_ptr<const MutableComposition> composition)
    : composition_(std::move(composition)), queue_(dispatch::Queue::createSerial("media.export"))
{
}

std::optional<base::Error> AssetExportSession::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

void AssetExportSession::exportAsynchronously(std::function<void()> completion)
{
    Status expected = Status::Unknown;
    // Later calls, including calls after an export has finished, find a status other than Unknown
    // and return, so their completion is dropped.
    if (!status_.compare_exchange_strong(expected, Status::Waiting))
        return;
    completion_ = std::move(completion);
    // The captured shared pointer keeps the session alive until run returns, even if the caller
    // drops it.
    dispatch::async(queue_, [self = shared_from_this()] { self->run(); });
}

void AssetExportSession::cancelExport()
{
    cancelled_ = true;
}

void AssetExportSession::run()
{
    // A cancellation before the queue reached this point touches no file.
    if (cancelled_)
        return finish(Status::Cancelled, std::nullopt);
    status_ = Status::Exporting;
    // Writing to a sibling file and renaming it keeps a half-written movie off the output path:
    // out.mp4 is written as out.mp4.partial.
    auto temporary = outputPath_;
    temporary += ".partial";
    auto exported = exportTo(temporary);
    if (exported) {
        std::error_code error;
        std::filesystem::rename(temporary, outputPath_, error);
        if (!error)
            return finish(Status::Completed, std::nullopt);
        exported = base::Error::make(base::ErrorCode::Io, "moving the export to %@: %@", outputPath_.string(),
                                     error.message());
    }
    // The partial file is removed on every failure, including a failed rename, and errors from the
    // removal are ignored.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    // A cancelled export reports Cancelled with no error, even when the failure came from the
    // cancellation itself.
    if (cancelled_)
        return finish(Status::Cancelled, std::nullopt);
    finish(Status::Failed, exported.error());
}

base::Result<void> AssetExportSession::exportTo(const std::filesystem::path& temporary)
{
    if (outputPath_.empty())
        return base::Error::make(base::ErrorCode::Invalid, "an export without an output path");
    if (composition_->isEmpty())
        return base::Error::make(base::ErrorCode::Invalid, "nothing to export to %@", outputPath_.string());
    if (auto checked = checkSources(*composition_); !checked)
        return checked;
    const auto video = composition_->tracksWithMediaType(MediaType::Video);
    const auto audio = composition_->tracksWithMediaType(MediaType::Audio);
    // With no video, reencode fails in writerSettings with Unsupported.
    if (video.empty())
        return reencode(temporary);  // which says why it cannot
    const ffmpeg::PacketJoiner::Tracks tracks{video.front()->segments(),
                                              audio.empty() ? std::vector<CompositionSegment>{} : audio.front()->segments(),
                                              video.front()->preferredTransform(), creationTime()};
    if (!ffmpeg::PacketJoiner::canJoin(tracks))
        return reencode(temporary);
    const double seconds = composition_->duration().seconds();
    // Progress is the written time over the composition's duration. Once the export is cancelled,
    // returning false stops the join.
    auto joined = ffmpeg::PacketJoiner::join(tracks, temporary, optimizeForNetworkUse_, [this, seconds](MediaTime written) {
        reportProgress(written.seconds() / seconds);
        return !cancelled_;
    });
    // A cancelled join reports the cancellation rather than whatever the joiner returned.
    return cancelled_ ? cancelledError() : joined;
}

base::Result<void> AssetExportSession::reencode(const std::filesystem::path& temporary)
{
    auto settings = writerSettings();
    if (!settings)
        return settings.error();
    MovieWriter writer(temporary, *settings);
    if (auto started = writer.startWriting(); !started)
        return started;
    writer.startSession(MediaTime::zero());
    if (auto copied = copySamples(writer, *settings); !copied)
        return copied;
    return writer.finishWriting();
}

// The picture size, rate and sound format of the first segments, the transform of the video track.
base::Result<MovieWriterSettings> AssetExportSession::writerSettings() const
{
    const auto video = firstSourceTrack(*composition_, MediaType::Video);
    if (!video)
        return base::Error::make(base::ErrorCode::Unsupported, "a composition without a readable video track");
    MovieWriterSettings settings;
    settings.width = video->naturalWidth;
    settings.height = video->naturalHeight;
    // Rates below 1 fall back to 30; other rates are rounded, so 29.97 gives 30 and 23.976 gives
    // 24.
    settings.framesPerSecond = video->nominalFrameRate >= 1 ? static_cast<int>(std::lround(video->nominalFrameRate)) : 30;
    settings.transform = composition_->tracksWithMediaType(MediaType::Video).front()->preferredTransform();
    // Audio settings come only from a readable first audio source. copySamples reads audio only
    // when the channel count ends up above 0.
    if (const auto audio = firstSourceTrack(*composition_, MediaType::Audio)) {
        settings.audioChannels = audio->channels;
        settings.audioSampleRate = audio->sampleRate;
    }
    settings.highestQuality = true;
    settings.optimizeForNetworkUse = optimizeForNetworkUse_;
    settings.creationTime = creationTime();
    return settings;
}

// Both tracks read along the timeline and handed to the writer in time order.
base::Result<void> AssetExportSession::copySamples(MovieWriter& writer, MovieWriterSettings settings)
{
    const auto& videoTrack = *composition_->tracksWithMediaType(MediaType::Video).front();
    CompositionTrackReader video(videoTrack, MediaTime::zero());
    std::optional<CompositionTrackReader> audio;
    if (settings.audioChannels > 0)
        audio.emplace(*composition_->tracksWithMediaType(MediaType::Audio).front(), MediaTime::zero(),
                      SampleBuffer::AudioFormat{settings.audioSampleRate, settings.audioChannels});
    const double seconds = composition_->duration().seconds();
    auto frame = video.nextSample();
    auto sound = audio ? audio->nextSample() : nullptr;
    while (frame || sound) {
        if (cancelled_)
            return cancelledError();
        // Sound goes first only when it is strictly earlier, so on equal times the frame is
        // written first. For example, with a frame at 1.00 s and sound at 0.98 s, the sound is
        // appended and the next sound sample is read.
        const bool soundFirst = sound && (!frame || sound->presentationTime() < frame->presentationTime());
        auto& next = soundFirst ? sound : frame;
        // An append that fails while the writer has not failed is passed over, and the loop moves
        // on to the next sample.
        if (auto appended = writer.append(*next); !appended && writer.status() == MovieWriter::Status::Failed)
            return appended;
        reportProgress(next->presentationTime().seconds() / seconds);
        next = soundFirst ? audio->nextSample() : video.nextSample();
    }
    // Reader errors are checked only after both readers return no more samples.
    if (video.error())
        return *video.error();
    if (audio && audio->error())
        return *audio->error();
    return {};
}

// The export was made when what it shows began: its first source was.
std::string AssetExportSession::creationTime() const
{
    // Takes the first source file of the first track that has segments. The result is empty when
    // no track has segments or that file cannot be opened.
    const auto tracks = composition_->tracks();
    const auto withSegments = std::find_if(tracks.begin(), tracks.end(),
                                           [](const auto& track) { return !track->segments().empty(); });
    if (withSegments == tracks.end())
        return {};
    const auto source = MovieAsset::open((*withSegments)->segments().front().sourcePath);
    return source ? source->creationTime() : std::string();
}

void AssetExportSession::reportProgress(double fraction)
{
    const float progress = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    // The handler fires only when the whole percent rises: 0.004 to 0.009 stays silent, while
    // 0.009 to 0.011 reports. A drop updates the value without a call.
    const bool grown = std::floor(progress * 100) > std::floor(progress_ * 100);
    progress_ = progress;
    if (grown && progressHandler_)
        progressHandler_(progress);
}

void AssetExportSession::finish(Status status, std::optional<base::Error> error)
{
    {
        std::lock_guard lock(mutex_);
        error_ = std::move(error);
    }
    // A completed export always ends at 1, so a set handler sees full progress before the
    // completion runs.
    if (status == Status::Completed && progress_ < 1)
        reportProgress(1);
    // The error is stored before the status changes, so a caller that sees a final status reads
    // the error that goes with it.
    status_ = status;
    // exchange empties the member, so the completion runs at most once and what it captured is
    // released.
    if (auto completion = std::exchange(completion_, nullptr))
        completion();
}

}  // namespace media
