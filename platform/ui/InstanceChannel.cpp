#include "ui/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "base/Log.h"
#include "foundation/Paths.h"

namespace ui {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts on a folder meet the program that has it in a folder of Kadrix's own inside it, made
// for this user alone, so that whoever else may write in the folder around it does not matter.
constexpr const char* kMeetingFolderName = ".instance";
constexpr const char* kLockFileName = "lock";
constexpr const char* kSocketName = "socket";
// How soon a later start asks again a program that has taken the folders but is
// not listening yet: it listens right after taking them.
constexpr auto kRetryInterval = std::chrono::milliseconds(20);

// A file descriptor, closed when it goes.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd;
};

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

fs::path meetingFolderIn(const fs::path& folder)
{
    return folder / kMeetingFolderName;
}

// The meeting folder, open (never through a link), or -1 with errno set.
int openMeetingFolder(const fs::path& folder)
{
    return ::open(meetingFolderIn(folder).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The meeting folder, open, when it is the user's own and no one else can write in it:
// whoever could would put a socket of their own where a later start looks. -1 with errno
// ENOENT when no program has made it yet.
int openPrivateFolder(const fs::path& folder)
{
    const int fd = openMeetingFolder(folder);
    if (fd < 0 && errno == ENOENT)
        return -1;
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return fd;
    base::log("InstanceChannel: %@ is not this user's own folder, or others can write in it: no start is handed "
              "over through it",
              meetingFolderIn(folder).string());
    if (fd >= 0)
        ::close(fd);
    errno = EACCES;
    return -1;
}

// The socket's address through the open folder: short however long the folder's
// path is, and always the folder that was checked.
sockaddr_un socketAddress(int folder)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", folder, kSocketName);
    return address;
}

// The user the process at the other end of a connected socket ran as when it
// connected or listened, as the kernel saw it.
std::optional<uid_t> peerUser(int socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return std::nullopt;
    return peer.uid;
}

bool isThisUser(std::optional<uid_t> user)
{
    return user == ::geteuid();
}

std::string nameOf(std::optional<uid_t> user)
{
    return user ? base::format("user %@", unsigned(*user)) : std::string("an unknown user");
}

// The folder's lock file in its meeting folder, open (never through a link), or -1.
int openLockFile(const fs::path& folder, int flags)
{
    const Descriptor meeting(openMeetingFolder(folder));
    return meeting.fd < 0 ? -1 : ::openat(meeting.fd, kLockFileName, flags | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// What taking the folders came to: the locks taken, or where the first folder that
// another program has is in the list (the locks taken before it are let go).
struct Taking {
    std::vector<int> locks;
    std::optional<std::size_t> firstHeldElsewhere;
    std::vector<fs::path> unlockable;
};

Taking takeFolders(const std::vector<fs::path>& folders)
{
    Taking taking;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        const fs::path& folder = folders[index];
        // Made once for this user alone; who owns it and who may write in it is checked where starts meet.
        ::mkdir(meetingFolderIn(folder).c_str(), 0700);
        const int fd = openLockFile(folder, O_RDWR | O_CREAT);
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
        taking.firstHeldElsewhere = index;
        return taking;
    }
    return taking;
}

// Only tells: the lock is let go at once.
bool isHeldElsewhere(const fs::path& folder)
{
    const Descriptor lock(openLockFile(folder, O_RDONLY));
    return lock.fd >= 0 && ::flock(lock.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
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

enum class Answer { Taken, NotYet, Refused };

// The program that has the folder has not listened yet, no longer listens (it is
// ending), or has more starts waiting than it has room for.
bool listensLater(int error)
{
    return error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
}

Answer deliver(int socket, const QByteArray& message, Clock::time_point deadline)
{
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t written = ::send(socket, message.data() + sent, std::size_t(message.size() - sent), MSG_NOSIGNAL);
        if (written > 0) {
            sent += written;
            continue;
        }
        pollfd writable{socket, POLLOUT, 0};
        if (written < 0 && errno == EAGAIN && ::poll(&writable, 1, millisecondsUntil(deadline)) > 0)
            continue;
        return Answer::NotYet;
    }
    return Answer::Taken;
}

// Nothing goes to a socket before the kernel has said that its listener runs as
// this user.
Answer handOver(const fs::path& folder, const QByteArray& message, Clock::time_point deadline)
{
    const Descriptor place(openPrivateFolder(folder));
    if (place.fd < 0)
        return errno == ENOENT ? Answer::NotYet : Answer::Refused;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const sockaddr_un address = socketAddress(place.fd);
    if (socket.fd < 0 || ::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        if (socket.fd >= 0 && listensLater(error))
            return Answer::NotYet;
        base::log("InstanceChannel: cannot reach the socket in %@: %s", meetingFolderIn(folder).string(),
                  std::strerror(error));
        return Answer::Refused;
    }
    if (const auto listener = peerUser(socket.fd); !isThisUser(listener)) {
        base::log("InstanceChannel: the socket in %@ belongs to %@, not to this user: nothing is handed to it",
                  meetingFolderIn(folder).string(), nameOf(listener));
        return Answer::Refused;
    }
    return deliver(socket.fd, message, deadline);
}

// The program that has the first folder held elsewhere listens in it; where it cannot be
// reached safely, the one that has a later folder (the same program, or another) may be
// reached in that one. Only a folder held elsewhere is worth waiting for. A folder refused
// once is not tried again while the start waits: it would be refused again, and logged.
Answer handOverFrom(const std::vector<fs::path>& folders, std::size_t firstHeld, std::vector<bool>& refused,
                    const QByteArray& message, Clock::time_point deadline)
{
    Answer result = Answer::Refused;
    for (std::size_t index = firstHeld; index < folders.size(); ++index) {
        if (refused[index])
            continue;
        const Answer answer = handOver(folders[index], message, deadline);
        if (answer == Answer::Taken)
            return answer;
        refused[index] = answer == Answer::Refused;
        if (answer != Answer::NotYet)
            continue;
        if (index == firstHeld || (result == Answer::Refused && isHeldElsewhere(folders[index])))
            result = Answer::NotYet;
    }
    return result;
}

}  // namespace

struct InstanceChannel::Listener {
    Listener(int folder, int socket) : folder(folder), socket(socket) {}
    ~Listener()
    {
        notifier.reset();
        if (socket >= 0) {
            ::close(socket);
            ::unlinkat(folder, kSocketName, 0);
        }
        if (folder >= 0)
            ::close(folder);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Only the holder of the folder's lock listens in it: what is at the socket's
    // name was left by a program that ended.
    static std::unique_ptr<Listener> listeningIn(const fs::path& folder)
    {
        const int place = openPrivateFolder(folder);
        if (place < 0) {
            if (errno == ENOENT)
                base::log("InstanceChannel: cannot listen in %@: %s", meetingFolderIn(folder).string(),
                          std::strerror(ENOENT));
            return std::make_unique<Listener>(place, -1);
        }
        if (::unlinkat(place, kSocketName, 0) != 0 && errno == EISDIR)
            ::unlinkat(place, kSocketName, AT_REMOVEDIR);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_un address = socketAddress(place);
        if (socket < 0 || ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket, SOMAXCONN) != 0) {
            base::log("InstanceChannel: cannot listen in %@: %s", folder.string(), std::strerror(errno));
            if (socket >= 0)
                ::close(socket);
            return std::make_unique<Listener>(place, -1);
        }
        return std::make_unique<Listener>(place, socket);
    }

    // Starts wait in the kernel's queue until the receiver is there.
    void startAccepting(const Receiver& taker)
    {
        receiver = taker;
        if (socket < 0)
            return;
        notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { acceptPending(); });
        acceptPending();
    }

    void acceptPending()
    {
        for (int connection; (connection = ::accept4(socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
            if (const auto starter = peerUser(connection); !isThisUser(starter)) {
                base::log("InstanceChannel: a start by %@ is refused", nameOf(starter));
                ::close(connection);
                continue;
            }
            auto* start = new QLocalSocket(notifier.get());
            if (start->setSocketDescriptor(connection, QLocalSocket::ConnectedState, QIODevice::ReadOnly)) {
                take(start);
                continue;
            }
            base::log("InstanceChannel: a start cannot be read: %@", start->errorString().toStdString());
            delete start;
            ::close(connection);
        }
    }

    // The start may have written and gone already: what it wrote stays readable.
    void take(QLocalSocket* start)
    {
        QObject::connect(start, &QLocalSocket::readyRead, start, [start] { refusedForSize(start); });
        QObject::connect(start, &QLocalSocket::disconnected, start, [this, start] { finish(start); });
        if (!refusedForSize(start) && start->state() == QLocalSocket::UnconnectedState)
            finish(start);
    }

    static bool refusedForSize(QLocalSocket* start)
    {
        if (std::size_t(start->bytesAvailable()) <= kMaximumMessageSize)
            return false;
        base::log("InstanceChannel: a start handed over too much; it is ignored");
        start->disconnect();
        start->abort();
        start->deleteLater();
        return true;
    }

    // Only a whole message counts: a start that ended while writing hands over nothing.
    void finish(QLocalSocket* start)
    {
        start->disconnect();
        const QByteArray received = start->readAll();
        start->deleteLater();
        if (received.endsWith('\n') || received.isEmpty())
            receiver(argumentsIn(received));
    }

    int folder;  // open, so that the socket is always in the folder that was checked
    int socket;  // none when it cannot listen
    std::unique_ptr<QSocketNotifier> notifier;
    Receiver receiver;
};

InstanceChannel::Claim InstanceChannel::claim(const std::vector<std::string>& arguments)
{
    const std::vector<fs::path> folders = ownFolders();
    const QByteArray message = messageOf(arguments);
    const auto deadline = Clock::now() + kAnswerDeadline;
    std::vector<bool> refused(folders.size());
    for (;;) {
        Taking taking = takeFolders(folders);
        if (!taking.firstHeldElsewhere) {
            for (const fs::path& folder : taking.unlockable)
                base::log("InstanceChannel: cannot tell whether Kadrix runs on %@ already", folder.string());
            // The locks stay until the process ends, so that what it writes while ending is still its own.
            std::unique_ptr<InstanceChannel> channel(new InstanceChannel);
            for (const fs::path& folder : folders)
                channel->listeners_.push_back(Listener::listeningIn(folder));
            return {Start::First, std::move(channel)};
        }
        const Answer answer = handOverFrom(folders, *taking.firstHeldElsewhere, refused, message, deadline);
        if (answer == Answer::Taken)
            return {Start::HandedOver, nullptr};
        if (answer == Answer::Refused)
            return {Start::Refused, nullptr};
        if (Clock::now() >= deadline)
            return {Start::Unanswered, nullptr};
        std::this_thread::sleep_for(kRetryInterval);
    }
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::isListening() const
{
    return !listeners_.empty() &&
           std::all_of(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->socket >= 0; });
}

void InstanceChannel::receive(const Receiver& receiver)
{
    for (const auto& listener : listeners_)
        listener->startAccepting(receiver);
}

}  // namespace ui
