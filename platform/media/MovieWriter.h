#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "base/Result.h"
#include "media/MovieWriterSettings.h"
#include "media/SampleBuffer.h"

namespace media {

// Writes one QuickTime movie (H.264 video, AAC audio) from captured buffers, as
// they arrive. The movie's time starts at the session's source time; buffers
// before it are not written. Encoding happens in append(), so an input is always
// ready for more data while the writer is writing. One thread at a time.
class MovieWriter {
public:
    enum class Status { Unknown, Writing, Completed, Failed };

    // The sound is encoded in frames of this many samples from the first one's
    // time; the sound of movies whose frames fall alike on a joined timeline is
    // joined without encoding it again.
    static constexpr int kAudioFrameLength = 1024;

    // Nothing is touched on disk before startWriting().
    MovieWriter(std::filesystem::path path, MovieWriterSettings settings);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    const std::filesystem::path& path() const { return path_; }
    Status status() const { return status_; }
    // Why the writer failed; none otherwise.
    const std::optional<base::Error>& error() const { return error_; }

    // Opens the file (replacing any there) and the encoders; a failure leaves the writer Failed.
    base::Result<void> startWriting();
    void startSession(MediaTime sourceTime);
    bool isReadyForMoreMediaData(MediaType type) const;
    // Encodes the buffer into its track. A failure of the file or an encoder
    // leaves the writer Failed; a buffer before the session or out of order is
    // refused and the writer goes on.
    base::Result<void> append(const SampleBuffer& buffer);
    // Encodes what is still held and closes the file: Completed, or Failed.
    base::Result<void> finishWriting();

private:
    struct Muxing;

    base::Result<void> fail(base::Error error);
    base::Result<void> appendVideo(const SampleBuffer& frame, MediaTime sinceStart);

    std::filesystem::path path_;
    MovieWriterSettings settings_;
    Status status_ = Status::Unknown;
    std::optional<base::Error> error_;
    std::optional<MediaTime> sessionStart_;
    std::int64_t lastVideoPts_ = -1;
    std::unique_ptr<Muxing> muxing_;
};

}  // namespace media
