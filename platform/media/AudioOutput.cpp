/*
 * Chooses where sound plays: a stream on the sound server when connecting yields one, otherwise a
 * silent output that discards.
 */
#include "media/AudioOutput.h"

#include "media/PulseAudioOutput.h"
#include "media/SilentAudioOutput.h"

namespace media {

std::unique_ptr<AudioOutput> AudioOutput::open(SampleBuffer::AudioFormat format, const std::string& name)
{
    if (auto server = PulseAudioOutput::connect(format, name))
        return server;
    return std::make_unique<SilentAudioOutput>();
}

}  // namespace media
