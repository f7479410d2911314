#include "ui/InstanceChannel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/Log.h"
#include "foundation/Paths.h"

namespace ui {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kLockFileName = ".instance-lock";
// How soon a later start asks again a program that has taken the folders but is
// not listening yet: it listens right after taking them.
constexpr auto kRetryInterval = std::chrono::milliseconds(20);

// The folders two programs would overwrite each other's files in, each once
// however it is spelled.
std::vector<fs::path> ownFolders()
{
    std::vector<fs::path> folders;
    for (const fs::path& folder : {foundation::paths::configurationDirectory(), foundation::paths::dataDirectory()}) {
        std::error_code ec;
        const fs::path canonical = fs::canonical(folder, ec);
        const fs::path& own = ec ? folder : canonical;
        if (std::find(folders.begin(), folders.end(), own) == folders.end())
            folders.push_back(own);
    }
    return folders;
}

std::vector<fs::path> socketPlaces()
{
    std::vector<fs::path> places;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && fs::path(runtime).is_absolute())
        places.emplace_back(runtime);
    places.push_back(foundation::paths::temporaryDirectory());
    return places;
}

// A folder's socket, named after a hash of its path: a socket's path has room
// for only so many bytes, whatever the folder's path is.
std::optional<QString> socketPath(const fs::path& folder)
{
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(folder.string()),
                                                     QCryptographicHash::Sha256);
    const std::string name = "kadrix-" + hash.toHex().left(32).toStdString();
    for (const fs::path& place : socketPlaces())
        if (const fs::path path = place / name; path.string().size() < sizeof(sockaddr_un::sun_path))
            return QFile::decodeName(QByteArray::fromStdString(path.string()));
    base::log("InstanceChannel: no folder has room for the socket of %@", folder.string());
    return std::nullopt;
}

// What taking the folders came to: the locks taken, or the first folder that
// another program has (the locks taken before it are let go).
struct Taking {
    std::vector<int> locks;
    std::optional<fs::path> heldElsewhere;
    std::vector<fs::path> unlockable;
};

Taking takeFolders(const std::vector<fs::path>& folders)
{
    Taking taking;
    for (const fs::path& folder : folders) {
        const int fd = ::open((folder / kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            taking.unlockable.push_back(folder);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            taking.locks.push_back(fd);
            continue;
        }
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (!held) {
            taking.unlockable.push_back(folder);
            continue;
        }
        for (const int taken : taking.locks)
            ::close(taken);
        taking.locks.clear();
        taking.heldElsewhere = folder;
        return taking;
    }
    return taking;
}

QByteArray messageOf(const std::vector<std::string>& arguments)
{
    QByteArray message;
    for (const auto& argument : arguments)
        message.append(QByteArray::fromStdString(argument)).append('\n');
    return message;
}

std::vector<std::string> argumentsIn(const QByteArray& message)
{
    std::vector<std::string> arguments;
    for (const QByteArray& line : message.split('\n'))
        if (!line.isEmpty())
            arguments.push_back(line.toStdString());
    return arguments;
}

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<decltype(left)>(left, 0));
}

bool send(const QString& path, const QByteArray& message, Clock::time_point deadline)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(millisecondsUntil(deadline)))
        return false;
    socket.write(message);
    const bool sent = message.isEmpty() || socket.waitForBytesWritten(millisecondsUntil(deadline));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(millisecondsUntil(deadline));
    return sent;
}

}  // namespace

struct InstanceChannel::Listener {
    QLocalServer server;
    Receiver receiver;

    // Only the holder of the folder's lock listens on its socket: one that is there
    // was left by a program that ended.
    static std::unique_ptr<Listener> listeningOn(const QString& path)
    {
        auto listener = std::make_unique<Listener>();
        QLocalServer::removeServer(path);
        listener->server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!listener->server.listen(path))
            base::log("InstanceChannel: cannot listen on %@: %@", path.toStdString(),
                      listener->server.errorString().toStdString());
        return listener;
    }

    void acceptPending()
    {
        while (QLocalSocket* socket = server.nextPendingConnection())
            take(socket);
    }

    // The start may have written and gone already: what it wrote stays readable.
    void take(QLocalSocket* socket)
    {
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] { refusedForSize(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket] { finish(socket); });
        if (!refusedForSize(socket) && socket->state() == QLocalSocket::UnconnectedState)
            finish(socket);
    }

    static bool refusedForSize(QLocalSocket* socket)
    {
        if (std::size_t(socket->bytesAvailable()) <= kMaximumMessageSize)
            return false;
        base::log("InstanceChannel: a start handed over too much; it is ignored");
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        return true;
    }

    // Only a whole message counts: a start that ended while writing hands over nothing.
    void finish(QLocalSocket* socket)
    {
        socket->disconnect();
        const QByteArray received = socket->readAll();
        socket->deleteLater();
        if (received.endsWith('\n') || received.isEmpty())
            receiver(argumentsIn(received));
    }
};

InstanceChannel::Claim InstanceChannel::claim(const std::vector<std::string>& arguments)
{
    const std::vector<fs::path> folders = ownFolders();
    const QByteArray message = messageOf(arguments);
    const auto deadline = Clock::now() + kAnswerDeadline;
    for (;;) {
        Taking taking = takeFolders(folders);
        if (!taking.heldElsewhere) {
            for (const fs::path& folder : taking.unlockable)
                base::log("InstanceChannel: cannot tell whether Kadrix runs on %@ already", folder.string());
            // The locks stay until the process ends, so that what it writes while ending is still its own.
            std::unique_ptr<InstanceChannel> channel(new InstanceChannel);
            for (const fs::path& folder : folders)
                if (const auto path = socketPath(folder))
                    channel->listeners_.push_back(Listener::listeningOn(*path));
            return {Start::First, std::move(channel)};
        }
        const auto path = socketPath(*taking.heldElsewhere);
        if (path && send(*path, message, deadline))
            return {Start::HandedOver, nullptr};
        if (Clock::now() >= deadline)
            return {Start::Unanswered, nullptr};
        std::this_thread::sleep_for(kRetryInterval);
    }
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::isListening() const
{
    return !listeners_.empty() &&
           std::all_of(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->server.isListening(); });
}

void InstanceChannel::receive(const Receiver& receiver)
{
    for (const auto& listener : listeners_) {
        listener->receiver = receiver;
        Listener* own = listener.get();
        QObject::connect(&listener->server, &QLocalServer::newConnection, &listener->server,
                         [own] { own->acceptPending(); });
        own->acceptPending();
    }
}

}  // namespace ui
