#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "base/Format.h"

namespace base {

// Why a platform call failed, in terms a caller can act on. Kept general so
// that every module (codecs, photos, GPU, filters, archives, the network) says
// the same thing the same way.
enum class ErrorCode {
    NotFound,     // no such file, entry, name or record
    Unreadable,   // it exists but cannot be read (permissions, a failing device)
    Corrupt,      // it was read, but its contents are damaged
    Unsupported,  // a format or a feature this build does not handle
    TooLarge,     // beyond a size limit checked before the work
    Invalid,      // an argument or a value outside what the call takes
    Refused,      // not allowed now (the application is inactive, an unsafe path)
    Unavailable,  // a service the call needs did not start (no GPU, no network)
    TimedOut,     // no answer in time
    Io,           // writing, reading back or transferring failed
};

// "NotFound", "Corrupt"...: for log lines and test messages.
std::string_view errorCodeName(ErrorCode code);
std::ostream& operator<<(std::ostream& out, ErrorCode code);

struct Error {
    ErrorCode code = ErrorCode::Io;
    std::string message;  // a sentence for a log line, naming the thing that failed

    // An error whose message is formatted as base::format does.
    template <class... Args>
    static Error make(ErrorCode code, std::string_view fmt, const Args&... args)
    {
        return Error{code, format(fmt, args...)};
    }

    // The message, so that `%@` prints an error as a log line wants it.
    const std::string& description() const { return message; }

    bool operator==(const Error&) const = default;
};

}  // namespace base
