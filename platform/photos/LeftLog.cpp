#include "photos/LeftLog.h"

#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <string>

#include "base/Log.h"
#include "photos/AtomicFile.h"
#include "photos/PageBytes.h"

namespace photos {
namespace {

// A log of its header alone holds nothing to apply.
constexpr std::uintmax_t kLogHeaderSize = 32;
constexpr std::size_t kFileHeaderSize = 100;
constexpr std::size_t kApplicationIdAt = 68;
constexpr char kFileMagic[] = "SQLite format 3";  // its closing zero is the magic's 16th byte

std::filesystem::path logOf(const std::filesystem::path& index)
{
    return index.string() + "-wal";
}

std::int32_t applicationIdIn(const std::filesystem::path& index)
{
    std::array<std::uint8_t, kFileHeaderSize> header{};
    std::ifstream file(index, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()) ||
        std::memcmp(header.data(), kFileMagic, sizeof kFileMagic) != 0)
        return 0;
    return std::int32_t(PageBytes(header).number(kApplicationIdAt, 4).value_or(0));
}

// "<index>.log-<n>" and "<index>.before-log-<n>": a copy's name that no SQLite takes for an index's log.
std::string copyPrefix(const std::filesystem::path& index, const std::string& label)
{
    return index.filename().string() + "." + label + "-";
}

std::string copyName(const std::filesystem::path& index, const std::string& label, int attempt)
{
    return copyPrefix(index, label) + std::to_string(attempt);
}

void logUnkept(const std::filesystem::path& index, const base::Error& why)
{
    base::log("Photo library index %@: its log cannot be kept aside before it is applied: %@", index.string(), why);
}

}  // namespace

std::optional<LeftLog> LeftLog::keepAside(const std::filesystem::path& index)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(logOf(index), ec);
    if (ec || size <= kLogHeaderSize)
        return std::nullopt;
    LeftLog left(index, applicationIdIn(index));
    left.copyAside();
    return left;
}

// A judged log leaves no copy of the index before it (the copy is discarded or
// put back in the index's place) unless putting it back failed, and then the log
// itself is kept aside. The copy, opened to judge the log, may have files of its own.
void LeftLog::removeUnjudgedCopies(const std::filesystem::path& index)
{
    const auto folder = index.parent_path();
    removeLeftoverTemporaryFiles(folder);
    const std::string prefix = copyPrefix(index, "before-log");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        int number = 0;
        const char* end = name.data() + name.size();
        if (!name.starts_with(prefix) || std::from_chars(name.data() + prefix.size(), end, number).ptr != end ||
            copyName(index, "before-log", number) != name || !isPastAnyWrite(entry.path()))
            continue;
        std::error_code removeError;
        std::filesystem::remove(folder / copyName(index, "log", number), removeError);
        for (const char* suffix : {"-wal", "-shm", ""})
            std::filesystem::remove(entry.path().string() + suffix, removeError);
    }
}

LeftLog::LeftLog(std::filesystem::path index, std::int32_t markInFile)
    : index_(std::move(index)), markInFile_(markInFile)
{
}

// Under the first number free for both copies.
void LeftLog::copyAside()
{
    constexpr int kMostCopies = 1000;
    const auto folder = index_.parent_path();
    for (int number = 1; number <= kMostCopies; ++number) {
        const auto log = folder / copyName(index_, "log", number);
        const auto before = folder / copyName(index_, "before-log", number);
        std::error_code ec;
        if (std::filesystem::exists(log, ec) || std::filesystem::exists(before, ec) || ec)
            continue;
        // The index's copy first: a log's copy alone is one kept aside, never taken for left.
        if (const auto copied = createFileAtomically(before, fillWithFileContents(index_)); !copied) {
            if (copied.error().code == base::ErrorCode::Refused)
                continue;  // taken meanwhile
            return logUnkept(index_, copied.error());
        }
        if (const auto copied = createFileAtomically(log, fillWithFileContents(logOf(index_))); !copied) {
            std::filesystem::remove(before, ec);
            return logUnkept(index_, copied.error());
        }
        logCopy_ = log;
        indexBefore_ = before;
        return;
    }
    logUnkept(index_, base::Error::make(base::ErrorCode::Refused, "%d copies are there already", kMostCopies));
}

void LeftLog::discardCopies()
{
    std::error_code ec;
    for (const auto* copy : {&indexBefore_, &logCopy_})
        if (*copy)
            std::filesystem::remove(**copy, ec);
    indexBefore_.reset();
    logCopy_.reset();
}

// Without copies no connection has written the file, and the log itself is moved aside.
base::Result<void> LeftLog::setAside()
{
    std::error_code ec;
    if (indexBefore_ && logCopy_ && replaceFile(*indexBefore_, index_)) {
        indexBefore_.reset();
        std::filesystem::remove(logOf(index_), ec);
    } else {
        const auto folder = index_.parent_path();
        const auto moved = moveUnderFreeName(
            logOf(index_), folder, [&](int number) { return copyName(index_, "log", number); },
            [](const std::string&) { return true; });
        if (!moved)
            return moved.error();
        logCopy_ = folder / *moved;
    }
    std::filesystem::remove(index_.string() + "-shm", ec);
    base::log("Photo library index %@: the log left beside it is not its own; it is kept as %@ and the index "
              "opened as it was without it",
              index_.string(), logCopy_->string());
    return {};
}

}  // namespace photos
