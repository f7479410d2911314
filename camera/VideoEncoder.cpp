/*
 * Sets up one movie writer per scene file and feeds it sample buffers. encoderForPath deletes any
 * old file, builds the writer settings, and starts writing before handing the encoder out.
 * encodeFrame opens the movie's timeline at the first buffer it gets and then appends buffers
 * while the writer can take them. finishWithCompletionHandler closes the file. Calls must come in
 * that order, from one queue.
 */
#include "camera/VideoEncoder.h"

#include <numbers>

#include "base/Log.h"
#include "common/Common.h"
#include "media/CaptureConnection.h"

namespace {

// Maps an upright orientation to a track rotation in radians: Right gives +π/2, Down π, Left −π/2,
// and anything else no rotation.
base::AffineTransform rotationFor(graphics::Orientation turn)
{
    switch (turn) {
    case graphics::Orientation::Right:
        return base::AffineTransform::makeRotation(std::numbers::pi / 2);
    case graphics::Orientation::Down:
        return base::AffineTransform::makeRotation(std::numbers::pi);
    case graphics::Orientation::Left:
        return base::AffineTransform::makeRotation(-std::numbers::pi / 2);
    default:
        return base::AffineTransform::identity();
    }
}

// Players turn a portrait recording upright by the track's transform.
base::AffineTransform transformForOrientation(int orientation, media::CaptureVideoOrientation sensor)
{
    // Only orientation 1 gets a rotation, worked out from the sensor's orientation; 3 and every
    // other value keep the identity transform.
    if (orientation == 3) {
        base::log("left");
        return base::AffineTransform::identity();
    }
    if (orientation == 1) {
        base::log("portrait");
        return rotationFor(media::uprightImageOrientation(media::CaptureVideoOrientation::Portrait, sensor));
    }
    base::log("right");
    return base::AffineTransform::identity();
}

}  // namespace

VideoEncoder::VideoEncoder(std::string path, media::MovieWriterSettings settings)
    : path_(std::move(path)), writer_(path_, settings)
{
}

std::shared_ptr<VideoEncoder> VideoEncoder::encoderForPath(const std::string& path, int height, int width,
                                                           int channels, double samples, int orientation,
                                                           media::CaptureVideoOrientation sensor)
{
    // The file is removed first, so the writer never starts on a leftover movie at the same path.
    Common::deleteVideoWithPath(path);
    media::MovieWriterSettings settings;
    settings.width = width;
    settings.height = height;
    settings.transform = transformForOrientation(orientation, sensor);
    settings.audioChannels = channels;
    // The sample rate is truncated to an integer, so 44100.0 becomes 44100; the audio bit rate is
    // fixed whatever the channel count.
    settings.audioSampleRate = static_cast<int>(samples);
    settings.audioBitRate = 64000;
    auto encoder = std::shared_ptr<VideoEncoder>(new VideoEncoder(path, settings));
    // A writer that fails to start is logged and the encoder is dropped, so callers get null
    // rather than an encoder that cannot write.
    if (auto started = encoder->writer_.startWriting(); !started) {
        base::log("error when starting to write (%@)", started.error().message);
        return nullptr;
    }
    return encoder;
}

bool VideoEncoder::encodeFrame(const media::SampleBuffer& buffer, bool isVideo, bool /*backCamera*/)
{
    // The session starts once, at the presentation time of the first buffer seen while writing,
    // whether that buffer is audio or video; later buffers are timed from there.
    if (!sessionStarted_ && writer_.status() == media::MovieWriter::Status::Writing) {
        writer_.startSession(buffer.presentationTime());
        sessionStarted_ = true;
        base::log("started writing with status (%ld)", static_cast<long>(writer_.status()));
    }
    if (writer_.status() == media::MovieWriter::Status::Failed) {
        base::log("writer error %@", writer_.error() ? writer_.error()->message : std::string());
        return false;
    }
    const auto type = isVideo ? media::MediaType::Video : media::MediaType::Audio;
    // A buffer that comes while the writer is not writing, or while its track is not ready, is
    // dropped rather than kept, and the caller sees false.
    if (writer_.status() != media::MovieWriter::Status::Writing || !writer_.isReadyForMoreMediaData(type))
        return false;
    return writer_.append(buffer).ok();
}

void VideoEncoder::finishWithCompletionHandler(const std::function<void()>& handler)
{
    // The handler runs even when finishing failed; the error only goes to the log.
    if (auto finished = writer_.finishWriting(); !finished)
        base::log("writer error %@", finished.error().message);
    if (handler)
        handler();
}
