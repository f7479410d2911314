/*
 * Builds and holds the process-wide list of capture devices. The first lookup fills it by probing
 * the device folder for cameras plus the default microphone, or with synthetic devices when the
 * environment asks for them or no camera is found. Lookups filter a copy taken under one mutex,
 * and replacements build a new list before swapping it in, so devices already handed out stay
 * valid.
 */
#include "media/CaptureDeviceDiscovery.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "media/DefaultMicrophone.h"
#include "media/SyntheticAudioSource.h"
#include "media/SyntheticVideoSource.h"
#include "media/V4L2Cameras.h"

namespace media {

namespace {

// Always 30 frames per second; the audio fields stay 0.
CaptureFormat videoFormat(int width, int height, double maxZoom)
{
    CaptureFormat format;
    format.width = width;
    format.height = height;
    format.framesPerSecond = 30;
    format.videoMaxZoomFactor = maxZoom;
    return format;
}

// Only the back camera gets flash, torch, focus modes, a focus point, smooth autofocus and low
// light boost; the front camera's empty focus-mode list makes every focus mode unsupported. Both
// start in 1280x720, zoomable to 16 on the back and 4 on the front.
CaptureDeviceDescription syntheticCamera(CaptureDevicePosition position)
{
    const bool back = position == CaptureDevicePosition::Back;
    CaptureDeviceDescription camera;
    camera.uniqueID = back ? "synthetic-camera-back" : "synthetic-camera-front";
    camera.localizedName = back ? "Back Camera" : "Front Camera";
    camera.mediaType = MediaType::Video;
    camera.position = position;
    camera.hasFlash = back;
    camera.hasTorch = back;
    if (back)
        camera.focusModes = {FocusMode::Locked, FocusMode::AutoFocus, FocusMode::ContinuousAutoFocus};
    camera.exposureModes = {ExposureMode::Locked, ExposureMode::ContinuousAutoExposure};
    camera.whiteBalanceModes = {WhiteBalanceMode::Locked, WhiteBalanceMode::ContinuousAutoWhiteBalance};
    camera.focusPointOfInterestSupported = back;
    camera.exposurePointOfInterestSupported = true;
    camera.smoothAutoFocusSupported = back;
    camera.lowLightBoostSupported = back;
    camera.sensorOrientation = CaptureVideoOrientation::LandscapeRight;
    if (back)
        camera.formats = {videoFormat(1280, 720, 16.0), videoFormat(640, 480, 8.0), videoFormat(1920, 1080, 16.0)};
    else
        camera.formats = {videoFormat(1280, 720, 4.0), videoFormat(640, 480, 2.0)};
    return camera;
}

// One mono 44100 Hz format with no position or modes.
CaptureDeviceDescription syntheticMicrophone()
{
    CaptureDeviceDescription microphone;
    microphone.uniqueID = "synthetic-microphone";
    microphone.localizedName = "Microphone";
    microphone.mediaType = MediaType::Audio;
    CaptureFormat format;
    format.sampleRate = 44100;
    format.channels = 1;
    microphone.formats = {format};
    return microphone;
}

// Devices come in the order back camera, front camera when asked for, then microphone, which is
// the order lookups see. When the options carry no clock the system clock is used, and the openers
// capture clock, delay and tone by value so they outlive the options.
std::vector<std::shared_ptr<CaptureDevice>> makeSyntheticDevices(const SyntheticDeviceOptions& options)
{
    const auto clock = options.clock ? options.clock : Clock::system();
    const auto pictureDelay = options.pictureDeliveryDelay;
    const auto openCamera = [clock, pictureDelay](const CaptureFormat& format) -> std::unique_ptr<SampleSource> {
        return std::make_unique<SyntheticVideoSource>(clock, format.width, format.height, format.framesPerSecond,
                                                      pictureDelay);
    };
    const auto tone = options.tone;
    const auto delay = options.soundDeliveryDelay;
    const auto openMicrophone = [clock, tone, delay](const CaptureFormat& format) -> std::unique_ptr<SampleSource> {
        return std::make_unique<SyntheticAudioSource>(clock, format.sampleRate, format.channels, tone, delay);
    };
    std::vector<std::shared_ptr<CaptureDevice>> devices{
        CaptureDevice::create(syntheticCamera(CaptureDevicePosition::Back), openCamera, clock, options.backCameraFaults)};
    if (options.frontCamera)
        devices.push_back(CaptureDevice::create(syntheticCamera(CaptureDevicePosition::Front), openCamera, clock,
                                                options.frontCameraFaults));
    devices.push_back(CaptureDevice::create(syntheticMicrophone(), openMicrophone, clock, options.microphoneFaults));
    return devices;
}

// True only for the exact value "synthetic"; unset or any other value means the machine's devices.
bool syntheticDevicesChosen()
{
    const char* choice = std::getenv("KADRIX_CAPTURE");
    return choice && std::string_view(choice) == "synthetic";
}

// The default microphone joins only probed cameras; with no camera found, the default synthetic
// set is used instead.
std::vector<std::shared_ptr<CaptureDevice>> machineDevices(const std::filesystem::path& deviceFolder)
{
    if (syntheticDevicesChosen())
        return makeSyntheticDevices({});
    auto devices = V4L2Cameras::probe(deviceFolder, Clock::system());
    if (devices.empty())
        return makeSyntheticDevices({});
    devices.push_back(DefaultMicrophone::device(Clock::system()));
    return devices;
}

std::mutex devicesMutex;
// Every caller holds devicesMutex, which also covers this first build; even a first call from
// useDevices probes /dev before the list is replaced.
std::vector<std::shared_ptr<CaptureDevice>>& knownDevices()
{
    static std::vector<std::shared_ptr<CaptureDevice>> devices = machineDevices("/dev");
    return devices;
}

}  // namespace

// Copies under the lock, so the result stays valid after a replacement.
std::vector<std::shared_ptr<CaptureDevice>> CaptureDeviceDiscovery::devices(MediaType type)
{
    std::lock_guard lock(devicesMutex);
    std::vector<std::shared_ptr<CaptureDevice>> matching;
    std::copy_if(knownDevices().begin(), knownDevices().end(), std::back_inserter(matching),
                 [type](const auto& device) { return device->mediaType() == type; });
    return matching;
}

std::shared_ptr<CaptureDevice> CaptureDeviceDiscovery::defaultDevice(MediaType type)
{
    const auto found = devices(type);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<CaptureDevice> CaptureDeviceDiscovery::camera(CaptureDevicePosition position)
{
    for (const auto& device : devices(MediaType::Video))
        if (device->position() == position)
            return device;
    return nullptr;
}

// The probe runs without the lock, so lookups see the old list until the swap.
void CaptureDeviceDiscovery::discoverDevices(const std::filesystem::path& deviceFolder)
{
    useDevices(machineDevices(deviceFolder));
}

void CaptureDeviceDiscovery::useSyntheticDevices(const SyntheticDeviceOptions& options)
{
    useDevices(makeSyntheticDevices(options));
}

void CaptureDeviceDiscovery::useDevices(std::vector<std::shared_ptr<CaptureDevice>> devices)
{
    std::lock_guard lock(devicesMutex);
    knownDevices() = std::move(devices);
}

}  // namespace media
