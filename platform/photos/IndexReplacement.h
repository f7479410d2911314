#pragma once

#include <filesystem>
#include <optional>

#include "base/Result.h"

namespace photos {

// A new index for a damaged one, written beside it under a name no start takes
// for the index, and put in its place only once whole: a crash at any moment
// leaves the damaged index, to be salvaged again, or the whole new one.
class IndexReplacement {
public:
    // Removes the replacements that a crash cut short.
    static void removeLeftovers(const std::filesystem::path& index);
    // An empty file beside the index; none (and a log line) when it cannot be made.
    static std::optional<IndexReplacement> create(const std::filesystem::path& index);
    IndexReplacement(IndexReplacement&& other) noexcept;
    // Removes the file unless it was put in place.
    ~IndexReplacement();
    IndexReplacement(const IndexReplacement&) = delete;
    IndexReplacement& operator=(const IndexReplacement&) = delete;
    IndexReplacement& operator=(IndexReplacement&&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // The file, whole and closed, takes the index's place: the damaged index is kept
    // as "<index>.corrupt-<time>", with its logs, which would otherwise be read into
    // the new one; then the file is synced and renamed over it. Answers the name the
    // damaged index is kept under.
    base::Result<std::filesystem::path> putInPlace();

private:
    IndexReplacement(std::filesystem::path index, std::filesystem::path file);

    std::filesystem::path index_;
    std::filesystem::path file_;  // none once in place
};

}  // namespace photos
