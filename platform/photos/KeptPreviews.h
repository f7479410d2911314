#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "photos/Index.h"

namespace photos {

// The previews a store kept and has not yet written into its index, answered
// from memory meanwhile. One writer at a time writes them in the background; it
// never holds the store, so the store's last owner closes it at once: closing
// waits for that writer and writes what is left, and an index opened afterwards
// finds every preview kept.
class KeptPreviews : public std::enable_shared_from_this<KeptPreviews> {
public:
    // The index must outlive close().
    explicit KeptPreviews(Index& index);
    KeptPreviews(const KeptPreviews&) = delete;
    KeptPreviews& operator=(const KeptPreviews&) = delete;

    // The last one kept for the asset, whatever it was made from.
    std::optional<Index::Preview> latest(const std::string& uuid) const;
    void keep(Index::Preview preview);
    // Writes what is left; nothing touches the index afterwards.
    void close();

private:
    void writeInBackground();
    void writeKept(std::unique_lock<std::mutex>& lock);  // with the lock held

    Index& index_;
    mutable std::mutex mutex_;
    std::condition_variable writerDone_;
    std::vector<Index::Preview> kept_;
    // One writer, queued or running, at a time: it takes what was kept while it wrote before it stops.
    bool writerQueued_ = false;
    bool writing_ = false;  // into the index, by the writer or by close()
    bool closed_ = false;
};

}  // namespace photos
