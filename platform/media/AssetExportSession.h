#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Result.h"
#include "media/MovieWriterSettings.h"
#include "media/MutableComposition.h"

namespace dispatch {
class Queue;
}

namespace media {

class MovieWriter;

inline constexpr const char* kAssetExportPresetHighestQuality = "AssetExportPresetHighestQuality";

// Writes a composition into one movie file on one timeline, with the video
// track's transform as the movie's display matrix and the creation time of its
// first source as its own. Segments whose streams share
// their codec parameters are joined by copying their pictures' packets, and their
// sound's too where its frames fall alike on the joined timeline (as the camera
// writes its scenes), else by encoding their joined sound once; otherwise every
// segment is decoded and encoded again (H.264 and AAC). Works on a serial queue
// of its own; the file appears at the output path only once it is whole,
// replacing any file there.
class AssetExportSession : public std::enable_shared_from_this<AssetExportSession> {
public:
    enum class Status { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };
    enum class FileType { QuickTimeMovie };

    // None for a preset this build does not know.
    static std::shared_ptr<AssetExportSession> create(std::shared_ptr<const MutableComposition> composition,
                                                      const std::string& presetName);

    void setOutputPath(std::filesystem::path path) { outputPath_ = std::move(path); }
    const std::filesystem::path& outputPath() const { return outputPath_; }
    void setOutputFileType(FileType type) { outputFileType_ = type; }
    FileType outputFileType() const { return outputFileType_; }
    void setShouldOptimizeForNetworkUse(bool optimize) { optimizeForNetworkUse_ = optimize; }
    bool shouldOptimizeForNetworkUse() const { return optimizeForNetworkUse_; }

    // Starts the export; the completion runs on the session's queue once it has
    // completed, failed or been cancelled. A session exports once.
    void exportAsynchronously(std::function<void()> completion);
    // The export stops at its next sample and ends Cancelled.
    void cancelExport();

    Status status() const { return status_.load(); }
    // Why the export failed; none otherwise.
    std::optional<base::Error> error() const;
    // From 0 to 1.
    float progress() const { return progress_.load(); }
    // Told the progress on the session's queue as it grows by a hundredth, and 1
    // once the export has completed. Set before the export starts.
    void setProgressHandler(std::function<void(float)> handler) { progressHandler_ = std::move(handler); }

private:
    explicit AssetExportSession(std::shared_ptr<const MutableComposition> composition);

    void run();
    base::Result<void> exportTo(const std::filesystem::path& temporary);
    base::Result<MovieWriterSettings> writerSettings() const;
    std::string creationTime() const;
    base::Result<void> reencode(const std::filesystem::path& temporary);
    base::Result<void> copySamples(MovieWriter& writer, MovieWriterSettings settings);
    void reportProgress(double fraction);
    void finish(Status status, std::optional<base::Error> error);

    std::shared_ptr<const MutableComposition> composition_;
    std::shared_ptr<dispatch::Queue> queue_;
    std::filesystem::path outputPath_;
    FileType outputFileType_ = FileType::QuickTimeMovie;
    bool optimizeForNetworkUse_ = false;
    std::function<void()> completion_;
    std::function<void(float)> progressHandler_;
    std::atomic<Status> status_{Status::Unknown};
    std::atomic<bool> cancelled_{false};
    std::atomic<float> progress_{0};
    mutable std::mutex mutex_;
    std::optional<base::Error> error_;
};

}  // namespace media
