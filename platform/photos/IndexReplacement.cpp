#include "photos/IndexReplacement.h"

#include <utility>

#include "foundation/PropertyList.h"
#include "photos/AtomicFile.h"

namespace photos {

void IndexReplacement::removeLeftovers(const std::filesystem::path& index)
{
    foundation::removeStaleTemporaries(index);
}

std::optional<IndexReplacement> IndexReplacement::create(const std::filesystem::path& index)
{
    auto file = foundation::createTemporaryFileBeside(index);
    if (!file)
        return std::nullopt;
    return IndexReplacement(index, std::move(*file));
}

IndexReplacement::IndexReplacement(std::filesystem::path index, std::filesystem::path file)
    : index_(std::move(index)), file_(std::move(file))
{
}

IndexReplacement::IndexReplacement(IndexReplacement&& other) noexcept
    : index_(std::move(other.index_)), file_(std::exchange(other.file_, {}))
{
}

IndexReplacement::~IndexReplacement()
{
    std::error_code ec;
    if (!file_.empty())
        std::filesystem::remove(file_, ec);
}

// A log left beside the index is moved, never copied: once the new index is in place, no log of the
// damaged one may be there for SQLite to read into it.
base::Result<std::filesystem::path> IndexReplacement::putInPlace()
{
    const auto aside = foundation::keepAside(index_, "corrupt");
    if (!aside)
        return base::Error::make(base::ErrorCode::Io, "The damaged index %@ could not be kept aside", index_.string());
    for (const char* log : {"-wal", "-journal"}) {
        const auto moved = moveWithoutReplacing(index_.string() + log, aside->string() + log);
        if (!moved && moved.error().code != base::ErrorCode::NotFound)
            return moved.error();
    }
    std::error_code ec;
    std::filesystem::remove(index_.string() + "-shm", ec);
    if (auto placed = replaceFile(file_, index_); !placed)
        return placed.error();
    file_.clear();
    return *aside;
}

}  // namespace photos
