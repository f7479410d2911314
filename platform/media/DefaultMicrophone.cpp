/*
 * Describes the default audio input as a capture device with a single 48 kHz mono format. Its
 * opener tries each input format in turn, always with the "default" device.
 */
#include "media/DefaultMicrophone.h"

#include <string>

#include "base/Log.h"
#include "media/DeviceSource.h"

namespace media {

namespace {

constexpr int sampleRate = 48000;
constexpr int channels = 1;

// The sound server first: ALSA's default device may be held by it.
constexpr const char* audioInputs[] = {"pulse", "alsa"};

}  // namespace

std::shared_ptr<CaptureDevice> DefaultMicrophone::device(std::shared_ptr<Clock> clock)
{
    CaptureDeviceDescription microphone;
    microphone.uniqueID = "default-audio-input";
    microphone.localizedName = "Microphone";
    microphone.mediaType = MediaType::Audio;
    CaptureFormat format;
    format.sampleRate = sampleRate;
    format.channels = channels;
    microphone.formats = {format};
    // The opener runs when the device is opened and passes the requested format's rate and
    // channels as options. Each input that fails is logged, and nullptr is returned once all have
    // failed.
    const auto open = [clock](const CaptureFormat& wanted) -> std::unique_ptr<SampleSource> {
        for (const char* input : audioInputs) {
            const DeviceInputSettings settings{input,
                                               "default",
                                               {{"sample_rate", std::to_string(wanted.sampleRate)},
                                                {"channels", std::to_string(wanted.channels)}}};
            auto source = DeviceSource::open(settings, MediaType::Audio, clock);
            // The first input that opens is used, so later ones are not tried.
            if (source)
                return std::move(source).value();
            base::log("Microphone %s cannot deliver: %@", input, source.error());
        }
        return nullptr;
    };
    return CaptureDevice::create(std::move(microphone), open, clock);
}

}  // namespace media
