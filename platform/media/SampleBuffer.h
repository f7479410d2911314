#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/Value.h"
#include "media/MediaTime.h"
#include "media/MediaType.h"

namespace media {

// One captured or decoded piece of media with its timing: a video frame in
// 32-bit BGRA (premultiplied alpha first, little-endian) or a run of audio
// samples as interleaved 32-bit floats, or a still photo encoded as JPEG. Any of
// them may carry attachments (image properties under the phone's key names).
// Immutable once made; copies share the data.
class SampleBuffer {
public:
    struct VideoFormat {
        int width = 0;
        int height = 0;
        int bytesPerRow = 0;
    };
    struct AudioFormat {
        int sampleRate = 0;
        int channels = 0;
    };

    // `pixels` holds height rows of width * 4 bytes; anything else makes none.
    static std::shared_ptr<const SampleBuffer> makeVideo(int width, int height, std::vector<std::uint8_t> pixels,
                                                         MediaTime presentationTime, MediaTime duration);
    // The duration follows from the number of sample frames; a bad format or a
    // partial sample frame makes none.
    static std::shared_ptr<const SampleBuffer> makeAudio(AudioFormat format, std::vector<float> interleaved,
                                                         MediaTime presentationTime);

    // A still photo: the encoded bytes of a width x height picture; empty data makes none.
    static std::shared_ptr<const SampleBuffer> makeEncodedImage(int width, int height,
                                                                std::vector<std::uint8_t> encoded,
                                                                MediaTime presentationTime);

    MediaType mediaType() const { return mediaType_; }
    MediaTime presentationTime() const { return presentationTime_; }
    MediaTime decodeTime() const { return decodeTime_; }
    MediaTime duration() const { return duration_; }

    // Only for video buffers.
    const VideoFormat& videoFormat() const { return videoFormat_; }
    const std::vector<std::uint8_t>& pixels() const;
    // Only for still photos; empty otherwise.
    const std::vector<std::uint8_t>& encodedData() const;
    // Only for audio buffers.
    const AudioFormat& audioFormat() const { return audioFormat_; }
    const std::vector<float>& samples() const;
    int frameCount() const;

    // A copy whose presentation and decode times are each moved back by the offset.
    std::shared_ptr<const SampleBuffer> retimed(MediaTime offset) const;
    // An audio buffer's samples from the time on (to the nearest sample), timed
    // from there; the buffer itself when it starts then or later, none when it
    // ends by then.
    std::shared_ptr<const SampleBuffer> audioFrom(MediaTime time) const;

    const base::Value::Dictionary& attachments() const { return attachments_; }
    // A copy carrying these attachments in place of its own.
    std::shared_ptr<const SampleBuffer> withAttachments(base::Value::Dictionary attachments) const;

private:
    SampleBuffer() = default;

    MediaType mediaType_ = MediaType::Video;
    MediaTime presentationTime_;
    MediaTime decodeTime_;
    MediaTime duration_;
    VideoFormat videoFormat_;
    AudioFormat audioFormat_;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels_;
    std::shared_ptr<const std::vector<float>> samples_;
    std::shared_ptr<const std::vector<std::uint8_t>> encoded_;
    base::Value::Dictionary attachments_;
};

}  // namespace media
