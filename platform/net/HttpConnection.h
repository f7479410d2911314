#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "net/Error.h"
#include "net/HttpResponse.h"

namespace net {

// What a connection reports, in this order, each on the main queue: a response
// (again after a redirect, which starts the body anew), the body in chunks, then
// either finish or failure, exactly once.
struct HttpCallbacks {
    std::function<void(const HttpResponse&)> response;
    std::function<void(const std::vector<std::uint8_t>& chunk)> data;
    std::function<void(const Error&)> failure;
    std::function<void()> finish;
};

struct HttpOptions {
    // The request fails when no byte arrives for this long, redirects or not.
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(60);
    // The request fails when it has not ended this long after its start.
    std::chrono::milliseconds deadline = std::chrono::minutes(15);
    // The request fails once its body goes past this many bytes, or at once
    // when the server announces more.
    std::int64_t maximumBodySize = std::numeric_limits<std::int64_t>::max();
};

// One GET request, redirects followed, never answered from or stored in a cache.
// A status outside 2xx is a response like any other; a body shorter than its
// announced length is a failure. The body is handed on as it arrives and only a
// little of it is held meanwhile: the network is read no faster than the main
// queue takes the chunks. The connection keeps itself alive until it has
// reported its end, so the caller need not hold it. Main thread only; the
// application object must run the main thread's events.
class HttpConnection {
public:
    static std::shared_ptr<HttpConnection> start(const std::string& url, HttpCallbacks callbacks,
                                                 const HttpOptions& options = {});
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Stops the request; nothing more is reported, not even what is queued.
    void cancel();
    bool isRunning() const;
    // Body bytes read from the network and not yet handed to the caller.
    std::int64_t bufferedBytes() const;

private:
    struct Transfer;
    explicit HttpConnection(std::shared_ptr<Transfer> transfer);

    std::shared_ptr<Transfer> transfer_;
};

}  // namespace net
