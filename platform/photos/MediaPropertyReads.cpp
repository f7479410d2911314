#include "photos/MediaPropertyReads.h"

#include <algorithm>

#include "photos/MediaFile.h"

namespace photos {

namespace {

// A read waits on the disk far longer than it computes: enough readers to keep the disk's queue full.
constexpr std::size_t kReaders = 32;

}  // namespace

MediaPropertyReads::MediaPropertyReads(const std::filesystem::path& root, std::vector<AssetRecord> records,
                                       std::size_t batchSize)
    : batchSize_(batchSize)
{
    for (auto& record : records)
        reads_.push_back({std::move(record), std::nullopt});
    for (std::size_t start = 0; start < reads_.size(); start += batchSize_)
        unread_.push_back(std::min(batchSize_, reads_.size() - start));
    for (std::size_t i = 0; i < std::min(kReaders, reads_.size()); ++i)
        readers_.emplace_back([this, root] { readUntilDone(root); });
}

MediaPropertyReads::~MediaPropertyReads()
{
    next_ = reads_.size();  // a scan cut short gives up the reads not yet begun
    readers_.clear();
}

std::size_t MediaPropertyReads::batchCount() const
{
    return unread_.size();
}

std::vector<MediaPropertyReads::Read> MediaPropertyReads::takeBatch(std::size_t batch)
{
    {
        std::unique_lock lock(mutex_);
        batchRead_.wait(lock, [&] { return unread_.at(batch) == 0; });
    }
    const auto first = reads_.begin() + std::ptrdiff_t(batch * batchSize_);
    const auto last = first + std::ptrdiff_t(std::min(batchSize_, reads_.size() - batch * batchSize_));
    return {std::make_move_iterator(first), std::make_move_iterator(last)};
}

void MediaPropertyReads::readUntilDone(const std::filesystem::path& root)
{
    for (std::size_t k = next_++; k < reads_.size(); k = next_++) {
        Read& read = reads_[k];
        if (auto result = readMediaProperties(root / read.record.path, read.record); !result)
            read.failure = result.error();
        std::lock_guard lock(mutex_);
        if (--unread_[k / batchSize_] == 0)
            batchRead_.notify_all();
    }
}

}  // namespace photos
