#pragma once

#include <functional>
#include <memory>
#include <string>

#include "media/CaptureDeviceModes.h"
#include "media/MovieWriter.h"
#include "media/SampleBuffer.h"

// The writer of one scene file: H.264 video and AAC audio in a QuickTime movie.
// Used on one queue at a time (the scene writers' queue).
class VideoEncoder {
public:
    // Removes any file at the path and opens the writer; none (logged) when it cannot be opened.
    // A portrait recording is turned upright from the camera's sensor orientation.
    static std::shared_ptr<VideoEncoder> encoderForPath(const std::string& path, int height, int width, int channels,
                                                        double samples, int orientation,
                                                        media::CaptureVideoOrientation sensor);

    const std::string& path() const { return path_; }

    // Writes the buffer into its track; the first buffer starts the movie's time.
    // False when the buffer was not written.
    bool encodeFrame(const media::SampleBuffer& buffer, bool isVideo, bool backCamera);
    void finishWithCompletionHandler(const std::function<void()>& handler);

private:
    VideoEncoder(std::string path, media::MovieWriterSettings settings);

    const std::string path_;
    media::MovieWriter writer_;
    bool sessionStarted_ = false;
};
