#pragma once

#include <string>

namespace net {

enum class ErrorCode {
    InvalidURL,        // not an http or https address
    NoEventLoop,       // no application object runs the main thread's events
    ConnectionFailed,  // the host is unknown, unreachable or refuses
    TimedOut,          // no byte arrived for the idle timeout
    DeadlineExceeded,  // the whole request, redirects included, outlasted its deadline
    TooLarge,          // the body, or the length the server announced, is above the limit
    ShortBody,         // the body ended before its announced length
    TransferFailed,    // the connection broke or the answer was no valid HTTP
};

// What failed, and a message naming the address for the log.
struct Error {
    ErrorCode code;
    std::string message;
};

}  // namespace net
