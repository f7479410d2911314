#pragma once

#include <cstdint>
#include <filesystem>

#include <memory>
#include <optional>
#include <vector>

#include "media/MovieWriter.h"
#include "media/MutableComposition.h"

namespace mediatest {

struct SyntheticSceneOptions {
    int width = 320;
    int height = 240;
    int framesPerSecond = 30;
    double seconds = 1.0;
    base::AffineTransform transform;
    bool withAudio = true;
    std::int64_t firstFrame = 0;  // the number the scene's first frame shows
    // How long after the first audio buffer the first frame comes, as in a live recording.
    double videoDelay = 0;
    // How long before the pictures end the microphone delivers nothing more.
    double soundEndsEarly = 0;
    // How many samples before the first picture the scene's file, and its sound, begin.
    std::optional<std::int64_t> soundLead;
};

// Writes a scene from the synthetic camera and microphone on a virtual clock, the
// way the recorder does: the session starts at the first audio buffer, and the
// buffers of both streams go in by time. Answers the finished writer's result.
base::Result<void> writeSyntheticScene(const std::filesystem::path& path, const SyntheticSceneOptions& options);

// The scenes laid end to end as the recorder merges them: each one's video range,
// from its first frame to the end of its last, into one video track and the same
// range of its sound into one audio track; the video track takes the transform of
// the last scene.
base::Result<std::shared_ptr<media::MutableComposition>> composeScenes(
    const std::vector<std::filesystem::path>& scenes);

// The sound lead that puts a scene's sound frames (of 1024 samples) where the
// frames of the scenes before it fall once joined by composeScenes, as the camera
// writes its scenes: the first scene's lead, on by the pictures before, and a
// frame more, as the camera leaves.
base::Result<std::int64_t> joinableSoundLead(const std::vector<std::filesystem::path>& scenesBefore,
                                             std::int64_t firstLead);

// The number a synthetic frame shows; none when the strip cannot be read.
std::optional<std::int64_t> frameNumber(const media::SampleBuffer& frame);

}  // namespace mediatest
