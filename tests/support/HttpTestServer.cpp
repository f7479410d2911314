#include "support/HttpTestServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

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

std::string lengthField(const HttpTestServer::Bytes& body)
{
    return "Content-Length: " + std::to_string(body.size());
}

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
    answers_[path] = {Kind::Whole, std::move(body), 0, {}};
}

void HttpTestServer::serveWithoutLength(const std::string& path, Bytes body)
{
    answers_[path] = {Kind::NoLength, std::move(body), 0, {}};
}

void HttpTestServer::cutShort(const std::string& path, Bytes body, std::size_t sent)
{
    answers_[path] = {Kind::CutShort, std::move(body), sent, {}};
}

void HttpTestServer::stall(const std::string& path, Bytes body, std::size_t sent)
{
    answers_[path] = {Kind::Stall, std::move(body), sent, {}};
}

void HttpTestServer::redirect(const std::string& path, const std::string& target)
{
    answers_[path] = {Kind::Redirect, {}, 0, target};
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
        socket.write(head("302 Found", {"Location: " + origin() + answer.location, "Content-Length: 0"}));
        break;
    }
    socket.disconnectFromHost();
}

}  // namespace testsupport
