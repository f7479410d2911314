#pragma once

// What the video preview asks of the camera controller.
class VideoPlaybackViewControllerDelegate {
public:
    virtual ~VideoPlaybackViewControllerDelegate() = default;

    // Exports the recording and saves it into the photo library, then tells the
    // preview on the main queue: `videoSaved` on success, `videoSaveFailed` when
    // the export or the save did not succeed (cancelled included).
    virtual void saveVideo() = 0;
};
