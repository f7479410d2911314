#pragma once

#include <string>
#include <vector>

#include "media/CaptureDeviceModes.h"
#include "media/MediaType.h"

namespace media {

// One way a device can capture: picture size and rate with its zoom range, or
// the audio sample rate and channels.
struct CaptureFormat {
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
    double videoMaxZoomFactor = 1.0;
    int sampleRate = 0;
    int channels = 0;
};

// What a capture device is and what it can do; fixed for the device's life.
struct CaptureDeviceDescription {
    std::string uniqueID;
    std::string localizedName;
    MediaType mediaType = MediaType::Video;
    CaptureDevicePosition position = CaptureDevicePosition::Unspecified;
    bool hasFlash = false;
    bool hasTorch = false;
    std::vector<FocusMode> focusModes;
    std::vector<ExposureMode> exposureModes;
    std::vector<WhiteBalanceMode> whiteBalanceModes;
    bool focusPointOfInterestSupported = false;
    bool exposurePointOfInterestSupported = false;
    bool smoothAutoFocusSupported = false;
    bool lowLightBoostSupported = false;
    std::vector<CaptureFormat> formats;  // the first is active at first
    // The capture orientation in which the camera's frames stand upright: a
    // webcam's in portrait, a phone's landscape sensor's in landscape right.
    CaptureVideoOrientation sensorOrientation = CaptureVideoOrientation::Portrait;
};

// Failures a device can be told to show, so that callers' failure paths run.
struct CaptureDeviceFaults {
    bool refuseLock = false;   // lockForConfiguration fails
    bool refuseInput = false;  // no input can be opened on the device
};

}  // namespace media
