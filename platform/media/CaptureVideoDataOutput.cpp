/*
 * Builds the video settings dictionary from the camera behind the output's video connection.
 */
#include "media/CaptureVideoDataOutput.h"

namespace media {

std::shared_ptr<CaptureVideoDataOutput> CaptureVideoDataOutput::create()
{
    return std::shared_ptr<CaptureVideoDataOutput>(new CaptureVideoDataOutput());
}

base::Value::Dictionary CaptureVideoDataOutput::videoSettings() const
{
    const auto connection = connectionWithMediaType(MediaType::Video);
    // Without a video connection, the sizes come from a default-constructed format.
    const CaptureFormat format = connection ? connection->input()->device()->activeFormat() : CaptureFormat{};
    return {{"PixelFormatType", "BGRA"}, {"Width", format.width}, {"Height", format.height}};
}

}  // namespace media
