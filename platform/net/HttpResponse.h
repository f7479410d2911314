#pragma once

#include <cstdint>
#include <string>

namespace net {

// The head of an answer, after any redirects.
struct HttpResponse {
    int statusCode = 0;
    // As the server announced it; -1 when it announced none.
    std::int64_t expectedContentLength = -1;
    std::string url;

    bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
};

}  // namespace net
