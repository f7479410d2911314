#include "base/Error.h"

#include <cstdlib>
#include <ostream>

#include "base/Log.h"
#include "base/Result.h"

namespace base {

std::string_view errorCodeName(ErrorCode code)
{
    switch (code) {
    case ErrorCode::NotFound:
        return "NotFound";
    case ErrorCode::Unreadable:
        return "Unreadable";
    case ErrorCode::Corrupt:
        return "Corrupt";
    case ErrorCode::Unsupported:
        return "Unsupported";
    case ErrorCode::TooLarge:
        return "TooLarge";
    case ErrorCode::Invalid:
        return "Invalid";
    case ErrorCode::Refused:
        return "Refused";
    case ErrorCode::Unavailable:
        return "Unavailable";
    case ErrorCode::TimedOut:
        return "TimedOut";
    case ErrorCode::Io:
        return "Io";
    }
    return "Unknown";
}

std::ostream& operator<<(std::ostream& out, ErrorCode code)
{
    return out << errorCodeName(code);
}

void failedResultAccess(const Error& error)
{
    logLine(format("A result was used as a value but holds the error %@ (%@)", errorCodeName(error.code), error));
    std::abort();
}

}  // namespace base
