#include "ui/InstanceChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>

#include "base/Log.h"
#include "foundation/Paths.h"

namespace ui {

namespace {

constexpr int kTimeoutMs = 2000;

// One socket per data folder, in the user's own temporary folder.
QString serverName()
{
    const auto data = foundation::paths::dataDirectory().string();
    const auto key = std::hash<std::string>{}(data);
    return QString::fromStdString((foundation::paths::temporaryDirectory() / ("instance-" + std::to_string(key))).string());
}

std::vector<std::string> argumentsIn(const QByteArray& message)
{
    std::vector<std::string> arguments;
    for (const QByteArray& line : message.split('\n'))
        if (!line.isEmpty())
            arguments.push_back(line.toStdString());
    return arguments;
}

}  // namespace

struct InstanceChannel::Listener {
    QLocalServer server;
    Receiver receiver;

    void accept()
    {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            auto* received = new QByteArray;
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
                received->append(socket->readAll());
                if (std::size_t(received->size()) > kMaximumMessageSize) {
                    base::log("InstanceChannel: a start handed over too much; it is ignored");
                    received->clear();
                    socket->abort();
                }
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket, received] {
                if (received->endsWith('\n') || received->isEmpty())
                    receiver(argumentsIn(*received));
                delete received;
                socket->deleteLater();
            });
        }
    }
};

bool InstanceChannel::sendToRunningInstance(const std::vector<std::string>& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray message;
    for (const auto& argument : arguments)
        message.append(QByteArray::fromStdString(argument)).append('\n');
    socket.write(message);
    const bool sent = socket.waitForBytesWritten(kTimeoutMs) || message.isEmpty();
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return sent;
}

InstanceChannel::InstanceChannel(Receiver receiver) : listener_(std::make_unique<Listener>())
{
    listener_->receiver = std::move(receiver);
    const QString name = serverName();
    // A socket left by a program that crashed answers nobody: it is replaced.
    QLocalServer::removeServer(name);
    listener_->server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!listener_->server.listen(name)) {
        base::log("InstanceChannel: cannot listen on %@: %@", name.toStdString(),
                  listener_->server.errorString().toStdString());
        return;
    }
    Listener* listener = listener_.get();
    QObject::connect(&listener_->server, &QLocalServer::newConnection, &listener_->server,
                     [listener] { listener->accept(); });
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::isListening() const
{
    return listener_->server.isListening();
}

}  // namespace ui
