#include "support/HttpTestServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "support/QtApplication.h"

namespace testsupport {

namespace {

QByteArray head(const std::string& status, const std::vector<std::string>& fields)
{
    std::string text = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
    for (const auto& field : fields)
        text += field + "\r\n";
    return QByteArray::fromStdString(text + "\r\n");
}

QByteArray bytesOf(const HttpTestServer::Bytes& body, std::size_t count)
{
    return QByteArray(reinterpret_cast<const char*>(body.data()), qsizetype(std::min(count, body.size())));
}

std::string lengthField(std::uint64_t length)
{
    return "Content-Length: " + std::to_string(length);
}

std::string lengthField(const HttpTestServer::Bytes& body)
{
    return lengthField(body.size());
}

std::vector<std::string> lengthFields(std::optional<std::uint64_t> length)
{
    return length ? std::vector{lengthField(*length)} : std::vector<std::string>{};
}

// What an endless body keeps queued in the socket at most.
constexpr qint64 kPourQueue = 2 << 20;

}  // namespace

HttpTestServer::HttpTestServer()
{
    // Sockets made before the application object never hear of their events.
    ensureQtApplication();
    server_ = std::make_unique<QTcpServer>();
    server_->listen(QHostAddress::LocalHost);
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] { accept(); });
}

HttpTestServer::~HttpTestServer() = default;

void HttpTestServer::serve(const std::string& path, Bytes body)
{
    answers_[path] = {.kind = Kind::Whole, .body = std::move(body)};
}

void HttpTestServer::serveWithoutLength(const std::string& path, Bytes body)
{
    answers_[path] = {.kind = Kind::NoLength, .body = std::move(body)};
}

void HttpTestServer::cutShort(const std::string& path, Bytes body, std::size_t sent)
{
    answers_[path] = {.kind = Kind::CutShort, .body = std::move(body), .sent = sent};
}

void HttpTestServer::stall(const std::string& path, Bytes body, std::size_t sent)
{
    answers_[path] = {.kind = Kind::Stall, .body = std::move(body), .sent = sent};
}

void HttpTestServer::redirect(const std::string& path, const std::string& target)
{
    answers_[path] = {.kind = Kind::Redirect, .location = target.starts_with("http") ? target : origin() + target};
}

void HttpTestServer::silence(const std::string& path)
{
    answers_[path] = {.kind = Kind::Silence};
}

void HttpTestServer::trickle(const std::string& path, std::uint64_t declaredLength, std::chrono::milliseconds interval)
{
    answers_[path] = {.kind = Kind::Trickle, .declaredLength = declaredLength, .interval = interval};
}

void HttpTestServer::endless(const std::string& path, std::optional<std::uint64_t> declaredLength)
{
    answers_[path] = {.kind = Kind::Endless, .declaredLength = declaredLength};
}

std::string HttpTestServer::origin() const
{
    return "http://127.0.0.1:" + std::to_string(server_->serverPort());
}

std::string HttpTestServer::absentOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const auto port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port);
}

void HttpTestServer::accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(server_.get());
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
    }
}

void HttpTestServer::answer(QTcpSocket& socket)
{
    if (socket.property("answered").toBool())
        return;
    QByteArray request = socket.property("request").toByteArray() + socket.readAll();
    socket.setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    socket.setProperty("answered", true);
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const std::string path = words.size() > 1 ? words[1].toStdString() : std::string();
    requests_.push_back(path);
    const auto found = answers_.find(path);
    if (found == answers_.end()) {
        const Bytes page = {'n', 'o', ' ', 's', 'u', 'c', 'h', ' ', 'f', 'i', 'l', 'e'};
        socket.write(head("404 Not Found", {lengthField(page)}) + bytesOf(page, page.size()));
        socket.disconnectFromHost();
        return;
    }
    answerWith(socket, found->second);
}

void HttpTestServer::answerWith(QTcpSocket& socket, const Answer& answer)
{
    const Bytes& body = answer.body;
    switch (answer.kind) {
    case Kind::Whole:
        socket.write(head("200 OK", {lengthField(body)}) + bytesOf(body, body.size()));
        break;
    case Kind::NoLength:
        socket.write(head("200 OK", {}) + bytesOf(body, body.size()));
        break;
    case Kind::CutShort:
        socket.write(head("200 OK", {lengthField(body)}) + bytesOf(body, answer.sent));
        break;
    case Kind::Stall:
        socket.write(head("200 OK", {lengthField(body)}) + bytesOf(body, answer.sent));
        return;
    case Kind::Redirect:
        socket.write(head("302 Found", {"Location: " + answer.location, "Content-Length: 0"}));
        break;
    case Kind::Silence:
        return;
    case Kind::Trickle:
        socket.write(head("200 OK", lengthFields(answer.declaredLength)));
        trickleInto(socket, answer.interval);
        return;
    case Kind::Endless:
        socket.write(head("200 OK", lengthFields(answer.declaredLength)));
        pourInto(socket);
        return;
    }
    socket.disconnectFromHost();
}

void HttpTestServer::trickleInto(QTcpSocket& socket, std::chrono::milliseconds interval)
{
    auto* timer = new QTimer(&socket);
    QObject::connect(timer, &QTimer::timeout, &socket, [&socket] { socket.write("x", 1); });
    timer->start(interval);
}

// Tops the socket's queue up as it drains, so the body goes on for ever at the
// client's pace without piling up here.
void HttpTestServer::pourInto(QTcpSocket& socket)
{
    const QByteArray chunk(256 << 10, 'z');
    const auto topUp = [&socket, chunk] {
        while (socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() < kPourQueue)
            socket.write(chunk);
    };
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, topUp);
    topUp();
}

}  // namespace testsupport
