#pragma once

#include <memory>

#include "media/CaptureDataOutput.h"

namespace media {

// The microphone's samples for a delegate; every buffer carries its audio
// format. Nothing is discarded.
class CaptureAudioDataOutput : public CaptureDataOutput {
public:
    static std::shared_ptr<CaptureAudioDataOutput> create();

    MediaType acceptedMediaType() const override { return MediaType::Audio; }

protected:
    bool discardsLateSamples() const override { return false; }

private:
    CaptureAudioDataOutput() = default;
};

}  // namespace media
