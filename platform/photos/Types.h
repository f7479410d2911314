#pragma once

#include <string>

namespace photos {

// The phone's numbering of media types.
enum class MediaType { Unknown = 0, Image = 1, Video = 2, Audio = 3 };

// The user's answer about the photo library, in the phone's numbering.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

enum class ErrorCode {
    AccessDenied = 1,      // the user refused access
    AccessRestricted = 2,  // access is not the user's to give
    WriteFailed = 3,       // the file or the index could not be written
    InvalidData = 4,       // bytes that are no readable image, or an empty image
    IncompatibleVideo = 5, // a video file the library does not take
    NotFound = 6,          // no asset or album for the identifier
    NameTaken = 7,         // an album of that name (or a file in its place) exists
    InvalidName = 8,       // an album name that cannot be a folder name
    NetworkFailed = 9,     // a cloud photo could not be downloaded
    FolderNotWritable = 10, // the library cannot be used: a folder it writes in may not be written
    FolderWithoutPhotos = 11, // the library's folder is there but holds none of its photos
};

// What a failed library call reports; printed by `%@` as the phone prints an error.
struct Error {
    ErrorCode code = ErrorCode::WriteFailed;
    std::string message;
    // Why, in the user's words, for an alert; empty when there is no more to
    // tell than that it failed.
    std::string failureReason;

    std::string description() const;
};

Error makeError(ErrorCode code, std::string message, std::string failureReason = {});

}  // namespace photos
