#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

// A small HTTP server on 127.0.0.1 inside the test process, answered from the
// main thread's events (the dispatch testing helpers run them); it makes the Qt
// application object when there is none. Each path answers
// as set up; any other path answers 404.
class HttpTestServer {
public:
    using Bytes = std::vector<std::uint8_t>;

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // 200 with the whole body and its length.
    void serve(const std::string& path, Bytes body);
    // 200 without a length: the body ends when the connection closes.
    void serveWithoutLength(const std::string& path, Bytes body);
    // Announces the whole body's length, sends `sent` bytes of it and closes.
    void cutShort(const std::string& path, Bytes body, std::size_t sent);
    // Announces the body, sends `sent` bytes of it and then nothing, holding the connection.
    void stall(const std::string& path, Bytes body, std::size_t sent);
    // 302 to another path of this server, or to a whole address.
    void redirect(const std::string& path, const std::string& target);
    // Reads the request and never answers, holding the connection.
    void silence(const std::string& path);
    // Announces `declaredLength` bytes, then sends one byte every `interval`.
    void trickle(const std::string& path, std::uint64_t declaredLength, std::chrono::milliseconds interval);
    // Sends bytes without end, as fast as the client takes them, announcing
    // `declaredLength` when given. The server holds little of them at a time.
    void endless(const std::string& path, std::optional<std::uint64_t> declaredLength = std::nullopt);

    // "http://127.0.0.1:<port>".
    std::string origin() const;
    std::string url(const std::string& path) const { return origin() + path; }
    // The paths asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }

    // An origin where nothing listens, so a connection is refused.
    static std::string absentOrigin();

private:
    enum class Kind { Whole, NoLength, CutShort, Stall, Redirect, Silence, Trickle, Endless };
    struct Answer {
        Kind kind;
        Bytes body = {};
        std::size_t sent = 0;
        std::string location = {};
        std::optional<std::uint64_t> declaredLength = std::nullopt;
        std::chrono::milliseconds interval{0};
    };

    void accept();
    void answer(QTcpSocket& socket);
    void answerWith(QTcpSocket& socket, const Answer& answer);
    static void trickleInto(QTcpSocket& socket, std::chrono::milliseconds interval);
    static void pourInto(QTcpSocket& socket);

    std::unique_ptr<QTcpServer> server_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
};

}  // namespace testsupport
