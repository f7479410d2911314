/*
 * Opens a PulseAudio simple-API playback stream of native-endian 32-bit floats, matching the
 * floats sample buffers hold. It passes writes, flush and drain straight to that stream, which the
 * object owns and frees.
 */
#include "media/PulseAudioOutput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace media {

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::connect(SampleBuffer::AudioFormat format, const std::string& name)
{
    // The channel count goes into an 8-bit field and is capped at PA_CHANNELS_MAX, so larger
    // counts are refused before conversion.
    if (format.sampleRate <= 0 || format.channels <= 0 || static_cast<unsigned>(format.channels) > PA_CHANNELS_MAX)
        return nullptr;
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = static_cast<std::uint32_t>(format.sampleRate);
    spec.channels = static_cast<std::uint8_t>(format.channels);
    int error = 0;
    // Null server, device, channel map and buffer attributes pick the defaults; name labels the
    // stream.
    pa_simple* stream =
        pa_simple_new(nullptr, "Kadrix", PA_STREAM_PLAYBACK, nullptr, name.c_str(), &spec, nullptr, nullptr, &error);
    if (!stream)
        return nullptr;
    return std::unique_ptr<PulseAudioOutput>(new PulseAudioOutput(stream));
}

PulseAudioOutput::~PulseAudioOutput()
{
    pa_simple_free(stream_);
}

void PulseAudioOutput::write(const SampleBuffer& samples)
{
    const auto& data = samples.samples();
    int error = 0;
    // The length is in bytes, sizeof(float) per interleaved sample.
    pa_simple_write(stream_, data.data(), data.size() * sizeof(float), &error);
}

void PulseAudioOutput::flush()
{
    int error = 0;
    // Flush drops what is queued but not yet played, while drain below waits until it has played.
    pa_simple_flush(stream_, &error);
}

void PulseAudioOutput::drain()
{
    int error = 0;
    pa_simple_drain(stream_, &error);
}

}  // namespace media
