#pragma once

#include <cerrno>
#include <string>
#include <system_error>

namespace archive {

enum class ErrorCode {
    FileMissing,     // no file at the path
    NotAnArchive,    // the file is not a zip archive, or its directory is cut short
    TooManyEntries,  // more entries than the reader's limit
    NoSuchEntry,     // no entry of that name
    EntryTooLarge,   // the entry unpacks to more than the reader's limit
    Unsupported,     // an encrypted entry or an unknown compression method
    Corrupt,         // the entry's data does not unpack, or fails its checksum
    UnsafeEntry,     // a name that could leave the folder, a link or a device
    TooLarge,        // the entries claim more in all than the extraction's limit
    Bomb,            // an entry claims to unpack to far more than it takes
    Empty,           // no file to unpack
    NoSpace,         // the disk, the user's quota or a file size limit is full
    ReadOnly,        // the folder may not be written to
    WriteFailed,     // a file could not be written into the folder for another reason
};

// What failed, and a message naming the file or entry for the log.
struct Error {
    ErrorCode code;
    std::string message;
};

// Only a full disk is told as one, and only a place that may not be written to as that.
inline ErrorCode codeOfWriteError(const std::error_code& error)
{
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large ||
        error == std::error_condition(EDQUOT, std::generic_category()))
        return ErrorCode::NoSpace;
    if (error == std::errc::read_only_file_system || error == std::errc::permission_denied ||
        error == std::errc::operation_not_permitted)
        return ErrorCode::ReadOnly;
    return ErrorCode::WriteFailed;
}

}  // namespace archive
