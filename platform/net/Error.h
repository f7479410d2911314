#pragma once

#include <string>

namespace net {

enum class ErrorCode {
    InvalidURL,        // not an http or https address
    NoEventLoop,       // no application object runs the main thread's events
    ConnectionFailed,  // the host is unknown, unreachable or refuses
    TimedOut,          // no byte arrived for the idle timeout
    ShortBody,         // the body ended before its announced length
    TransferFailed,    // the connection broke or the answer was no valid HTTP
};

// What failed, and a message naming the address for the log.
struct Error {
    ErrorCode code;
    std::string message;
};

}  // namespace net
