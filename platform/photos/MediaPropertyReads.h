#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/Result.h"
#include "photos/AssetRecord.h"

namespace photos {

// Reads the media properties of many files on several threads at once (on a
// cold disk each read mostly waits), in their order, and hands them over a
// batch at a time as soon as that batch is read while the next ones go on, so
// that no reader waits for the slowest read of a batch or for its entry.
class MediaPropertyReads {
public:
    struct Read {
        AssetRecord record;
        std::optional<base::Error> failure;
    };

    MediaPropertyReads(const std::filesystem::path& root, std::vector<AssetRecord> records, std::size_t batchSize);
    // Gives up the reads not yet begun and returns once the readers have stopped.
    ~MediaPropertyReads();
    MediaPropertyReads(const MediaPropertyReads&) = delete;
    MediaPropertyReads& operator=(const MediaPropertyReads&) = delete;

    std::size_t batchCount() const;
    // Waits until every file of the batch has been read.
    std::vector<Read> takeBatch(std::size_t batch);

private:
    void readUntilDone(const std::filesystem::path& root);

    const std::size_t batchSize_;
    std::vector<Read> reads_;
    std::atomic<std::size_t> next_ = 0;
    std::mutex mutex_;
    std::condition_variable batchRead_;
    std::vector<std::size_t> unread_;  // by batch
    std::vector<std::jthread> readers_;
};

}  // namespace photos
