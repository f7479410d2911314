/*
 * Creates audio outputs only inside a shared pointer, which delivery's shared_from_this needs.
 */
#include "media/CaptureAudioDataOutput.h"

namespace media {

std::shared_ptr<CaptureAudioDataOutput> CaptureAudioDataOutput::create()
{
    return std::shared_ptr<CaptureAudioDataOutput>(new CaptureAudioDataOutput());
}

}  // namespace media
