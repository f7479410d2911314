#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/Result.h"
#include "archive/ZipReader.h"

namespace archive {

inline constexpr std::uint64_t kMaximumTotalSize = std::uint64_t(512) << 20;

// What an extraction accepts from an archive, which is outside input.
struct ExtractLimits {
    ZipLimits reader = {.maximumEntries = 10'000, .maximumEntrySize = std::uint64_t(64) << 20};
    // The sum of the sizes the entries claim.
    std::uint64_t maximumTotalSize = kMaximumTotalSize;
    // Unpacked size over packed size, for entries large enough to matter, and
    // for the whole archive.
    double maximumCompressionRatio = 100;
    std::uint64_t ratioCheckedFrom = 64 << 10;
};

// Unpacks the regular files of a zip archive into a folder, overwriting files of
// the same names, all or nothing: the whole directory is checked before anything
// is written (no absolute names, no "..", backslashes or drive prefixes, nothing
// that resolves outside the folder, no links or devices, no two names for one
// file, no entries sharing packed bytes, sizes and compression ratios within the
// limits); every file is read and checked against its checksum into a hidden
// staging folder inside the folder, and only when all of them are good are they
// renamed into place. When one cannot be, those placed before it are taken back
// and the files they replaced restored: a refused or failed archive leaves the
// folder as it was. A kill while the files are moved leaves a record by which the
// next unpacker, or `recover`, does the same. Unpackers of one folder, in any
// process, take turns; each first clears away what one that died left behind.
class ZipExtractor {
public:
    // The files put in place, in the archive's order. With a label, the record of
    // the finished install stays (`InstallRecord::readFinished`) for the caller to remove.
    static Result<std::vector<std::filesystem::path>> extract(const std::filesystem::path& archiveFile,
                                                              const std::filesystem::path& folder,
                                                              const ExtractLimits& limits = {},
                                                              const std::string& label = {});
    // Takes back an install that a kill cut short and removes what dead
    // unpackers left in the folder; waits for a live one to finish first.
    static void recover(const std::filesystem::path& folder);
};

}  // namespace archive
