#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/Result.h"

namespace archive {

enum class EntryKind { File, Folder, Link, Special };

struct ZipEntry {
    std::string name;        // as stored: '/' between folders, a folder ends in '/'
    std::uint64_t size = 0;  // unpacked, as the archive declares it
    std::uint64_t compressedSize = 0;
    EntryKind kind = EntryKind::File;  // from the attributes its maker stored
};

// What a reader takes from an archive, which is outside input: checked before
// anything is unpacked.
struct ZipLimits {
    std::size_t maximumEntries = 10'000;
    std::uint64_t maximumEntrySize = std::uint64_t(256) << 20;
};

// Reads the entries of a zip archive into memory. One thread at a time.
class ZipReader {
public:
    // Reads the archive's directory.
    static Result<std::unique_ptr<ZipReader>> open(const std::filesystem::path& file, const ZipLimits& limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // In the order of the archive's directory.
    const std::vector<ZipEntry>& entries() const;
    // The whole of the first entry of that name, checked against its checksum.
    Result<std::vector<std::uint8_t>> read(const std::string& name);

private:
    struct Archive;
    explicit ZipReader(std::unique_ptr<Archive> archive);

    std::unique_ptr<Archive> archive_;
};

}  // namespace archive
