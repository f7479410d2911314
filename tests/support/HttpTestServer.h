#pragma once

#include <cstdint>
#include <map>
#include <memory>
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
    // 302 to another path of this server.
    void redirect(const std::string& path, const std::string& target);

    // "http://127.0.0.1:<port>".
    std::string origin() const;
    std::string url(const std::string& path) const { return origin() + path; }
    // The paths asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }

    // An origin where nothing listens, so a connection is refused.
    static std::string absentOrigin();

private:
    enum class Kind { Whole, NoLength, CutShort, Stall, Redirect };
    struct Answer {
        Kind kind;
        Bytes body;
        std::size_t sent = 0;
        std::string location;
    };

    void accept();
    void answer(QTcpSocket& socket);
    void answerWith(QTcpSocket& socket, const Answer& answer);

    std::unique_ptr<QTcpServer> server_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
};

}  // namespace testsupport
