#pragma once

#include <filesystem>

#include "media/MovieWriter.h"

namespace mediatest {

struct SyntheticSceneOptions {
    int width = 320;
    int height = 240;
    int framesPerSecond = 30;
    double seconds = 1.0;
    base::AffineTransform transform;
    bool withAudio = true;
};

// Writes a scene from the synthetic camera and microphone on a virtual clock, the
// way the recorder does: the session starts at the first audio buffer, and the
// buffers of both streams go in by time. Answers the finished writer's result.
base::Result<void> writeSyntheticScene(const std::filesystem::path& path, const SyntheticSceneOptions& options);

}  // namespace mediatest
