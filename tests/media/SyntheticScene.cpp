/*
 * Builds test movies from a synthetic camera and microphone, joins written movies end to end, and
 * reads the number drawn into a synthetic frame. writeSyntheticScene hands buffers from both
 * sources to a MovieWriter in presentation-time order, between startWriting, startSession and
 * finishWriting. composeScenes reopens the written files and appends each one's video range, and
 * the same range of its sound, at the current ends of one video track and one audio track.
 */
#include "media/SyntheticScene.h"

#include <algorithm>
#include <memory>

#include "media/SyntheticAudioSource.h"
#include "media/SyntheticPattern.h"
#include "media/SyntheticVideoSource.h"
#include "media/VirtualClock.h"

namespace mediatest {

using namespace media;

base::Result<void> writeSyntheticScene(const std::filesystem::path& path, const SyntheticSceneOptions& options)
{
    auto clock = std::make_shared<VirtualClock>();
    SyntheticVideoSource camera(clock, options.width, options.height, options.framesPerSecond);
    auto frame = camera.nextSample();
    // The first read is sample 0, so after firstFrame more reads frame holds sample number
    // firstFrame; firstFrame 2 keeps the third sample.
    for (std::int64_t skipped = 0; skipped < options.firstFrame; ++skipped)
        frame = camera.nextSample();
    MediaTime firstPicture = frame->presentationTime();
    // Steps in whole frame durations to the first frame time at least videoDelay after frame. At
    // 30 fps a delay of 0.05 s passes 1/30 s and stops at 2/30 s; a delay of 0 leaves frame's own
    // time.
    while (firstPicture < frame->presentationTime() + MediaTime::fromSeconds(options.videoDelay, 44100))
        firstPicture = firstPicture + frame->duration();
    // With a lead the microphone starts that long before the first picture, else with the camera.
    const auto heard = options.soundLead ? std::make_shared<VirtualClock>(
                                               (firstPicture - MediaTime::make(*options.soundLead, 44100)).seconds())
                                         : clock;
    SyntheticAudioSource microphone(heard, 44100, 1, SyntheticAudioSource::Tone::Sine);
    MovieWriterSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.framesPerSecond = options.framesPerSecond;
    settings.transform = options.transform;
    settings.audioChannels = options.withAudio ? 1 : 0;
    MovieWriter writer(path, settings);
    if (auto started = writer.startWriting(); !started)
        return started;

    auto sound = microphone.nextSample();
    // The scene's file begins with its sound, or its first picture when that is earlier.
    const MediaTime start = options.withAudio ? std::min(sound->presentationTime(), firstPicture) : firstPicture;
    // The length is counted from frame, not from firstPicture, so a video delay shortens the
    // pictures rather than moving the end.
    const MediaTime end = frame->presentationTime() + MediaTime::fromSeconds(options.seconds, 44100);
    const MediaTime soundEnd = end - MediaTime::fromSeconds(options.soundEndsEarly, 44100);
    writer.startSession(start);
    // The sound heard until the last picture ends is kept, as the recorder keeps it.
    MediaTime picturesEnd = start;
    const auto picturesGoOn = [&] { return frame->presentationTime() < end; };
    while (picturesGoOn() || (options.withAudio && sound->presentationTime() < picturesEnd)) {
        // Sound wins ties and goes alone once the pictures are over; without audio only frames are
        // taken.
        const bool soundFirst =
            options.withAudio && (!picturesGoOn() || sound->presentationTime() <= frame->presentationTime());
        auto& next = soundFirst ? sound : frame;
        const bool early = !soundFirst && frame->presentationTime() < firstPicture;
        const bool unheard = soundFirst && sound->presentationTime() >= soundEnd;
        // Skipped buffers are still consumed below, so early frames, sound from soundEnd on, and
        // anything before the session start are dropped, not retried.
        if (next->presentationTime() >= start && !early && !unheard) {
            if (auto appended = writer.append(*next); !appended)
                return appended;
            if (!soundFirst)
                picturesEnd = frame->presentationTime() + frame->duration();
        }
        next = soundFirst ? microphone.nextSample() : camera.nextSample();
    }
    return writer.finishWriting();
}

base::Result<std::shared_ptr<MutableComposition>> composeScenes(const std::vector<std::filesystem::path>& scenes)
{
    auto composition = MutableComposition::create();
    auto video = composition->addMutableTrack(MediaType::Video);
    auto audio = composition->addMutableTrack(MediaType::Audio);
    for (const auto& scene : scenes) {
        auto asset = MovieAsset::open(scene);
        if (!asset)
            return asset.error();
        const AssetTrack picture = asset->tracksWithMediaType(MediaType::Video).at(0);
        const TimeRange range = TimeRange::make(picture.start, picture.duration);
        // Set for every scene, so the last scene's transform is the one kept.
        video->setPreferredTransform(picture.preferredTransform);
        if (auto inserted = video->insertTimeRange(range, *asset, picture, video->duration()); !inserted)
            return inserted.error();
        // The audio takes the picture's range but goes at the audio track's own end, which can
        // differ from the video track's end.
        for (const auto& sound : asset->tracksWithMediaType(MediaType::Audio))
            if (auto inserted = audio->insertTimeRange(range, *asset, sound, audio->duration()); !inserted)
                return inserted.error();
    }
    return composition;
}

base::Result<std::int64_t> joinableSoundLead(const std::vector<std::filesystem::path>& scenesBefore,
                                             std::int64_t firstLead)
{
    MediaTime pictures = MediaTime::zero();
    for (const auto& scene : scenesBefore) {
        auto asset = MovieAsset::open(scene);
        if (!asset)
            return asset.error();
        pictures = pictures + asset->tracksWithMediaType(MediaType::Video).at(0).duration;
    }
    // Counts the earlier pictures in 44100 Hz samples, adds firstLead, keeps the place within a
    // 1024-sample frame and adds one frame: 1 s of pictures (44100) with firstLead 1500 gives
    // 45600 % 1024 = 544, then 1568.
    return (pictures.rescaled(44100).value + firstLead) % 1024 + 1024;
}

std::optional<std::int64_t> frameNumber(const SampleBuffer& frame)
{
    const auto& format = frame.videoFormat();
    return SyntheticPattern::readFrameNumber(frame.pixels().data(), format.width, format.height, format.bytesPerRow);
}

}  // namespace mediatest
