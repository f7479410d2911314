#include "media/SyntheticScene.h"

#include <memory>

#include "media/SyntheticAudioSource.h"
#include "media/SyntheticVideoSource.h"
#include "media/VirtualClock.h"

namespace mediatest {

using namespace media;

base::Result<void> writeSyntheticScene(const std::filesystem::path& path, const SyntheticSceneOptions& options)
{
    auto clock = std::make_shared<VirtualClock>();
    SyntheticVideoSource camera(clock, options.width, options.height, options.framesPerSecond);
    SyntheticAudioSource microphone(clock, 44100, 1, SyntheticAudioSource::Tone::Sine);
    MovieWriterSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.framesPerSecond = options.framesPerSecond;
    settings.transform = options.transform;
    settings.audioChannels = options.withAudio ? 1 : 0;
    MovieWriter writer(path, settings);
    if (auto started = writer.startWriting(); !started)
        return started;

    auto frame = camera.nextSample();
    auto sound = microphone.nextSample();
    const MediaTime start = options.withAudio ? sound->presentationTime() : frame->presentationTime();
    const MediaTime end = start + MediaTime::fromSeconds(options.seconds, 44100);
    writer.startSession(start);
    while (frame->presentationTime() < end) {
        const bool soundFirst = options.withAudio && sound->presentationTime() <= frame->presentationTime();
        auto& next = soundFirst ? sound : frame;
        if (next->presentationTime() >= start)
            if (auto appended = writer.append(*next); !appended)
                return appended;
        next = soundFirst ? microphone.nextSample() : camera.nextSample();
    }
    return writer.finishWriting();
}

}  // namespace mediatest
