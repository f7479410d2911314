#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/QtApplication.h"
#include "support/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

// A bound on waiting for a program, never a measure of it.
constexpr int kDeadlineMs = 60000;
const std::string kHandedOverLine = "Kadrix is running already: the start is handed to it";
// Only the start that has the folders launches its delegate.
const std::string kLaunchedLine = "AppDelegate.didFinishLaunchingWithOptions: start";

std::string handOversLine(int items)
{
    return "A later start of Kadrix handed over " + std::to_string(items) + " item(s)";
}

struct Folders {
    fs::path config;
    fs::path data;
};

// The program started on its own folders, offscreen; ended at the end of the test.
class Start {
public:
    Start(const Folders& folders, const QStringList& arguments, const QString& program = KADRIX_BINARY,
        const QStringList& environment = {})
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("KADRIX_CONFIG_DIR", QString::fromStdString(folders.config.string()));
        env.insert("KADRIX_DATA_DIR", QString::fromStdString(folders.data.string()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // NAME=value sets a variable, a NAME alone takes it away.
        for (const QString& setting : environment) {
            if (setting.contains('='))
                env.insert(setting.section('=', 0, 0), setting.section('=', 1));
            else
                env.remove(setting);
        }
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, arguments);
        process_.waitForStarted(kDeadlineMs);
    }
    ~Start()
    {
        if (running()) {
            process_.kill();
            process_.waitForFinished(kDeadlineMs);
        }
    }

    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }

    // Reads what has come; true once the program has ended.
    bool ended(int waitMs = 0)
    {
        if (running())
            process_.waitForFinished(waitMs);
        log_ += process_.readAll().toStdString();
        return !running();
    }
    // Its exit status, or -1 when it did not end normally in time.
    int status()
    {
        ended(kDeadlineMs);
        return !running() && process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    int terminate()
    {
        ::kill(pid_t(pid()), SIGTERM);
        return status();
    }
    // How often the line was logged, once it was at least `times` or the program ended.
    int waitForLine(const std::string& line, int times = 1)
    {
        for (int waited = 0; count(line) < times && !ended(50) && waited < kDeadlineMs; waited += 50) {
        }
        return count(line);
    }
    const std::string& log() const { return log_; }

private:
    int count(const std::string& line) const
    {
        int found = 0;
        for (auto at = log_.find(line); at != std::string::npos; at = log_.find(line, at + 1))
            ++found;
        return found;
    }

    QProcess process_;
    std::string log_;
};

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override { testsupport::ensureQtApplication(); }

    Folders foldersNamed(const std::string& config, const std::string& data) const
    {
        return {home.path() / config, home.path() / data};
    }

    static void expectLaunched(Start& start) { EXPECT_EQ(start.waitForLine(kLaunchedLine), 1) << start.log(); }

    // A photo in a folder of the user's, outside Kadrix's folders.
    QString photoOutside(const std::string& name) const
    {
        const fs::path outside = home.path() / "outside";
        fs::create_directories(outside);
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        const QString file = QString::fromStdString((outside / name).string());
        EXPECT_TRUE(photo.save(file, "JPG"));
        return file;
    }

    // A start with nothing to hand over, which the running program counts.
    void expectAnswered(const Folders& folders, Start& running, int times)
    {
        Start probe(folders, {});
        EXPECT_EQ(probe.status(), 0) << probe.log();
        EXPECT_EQ(running.waitForLine(handOversLine(0), times), times) << running.log();
    }

    testsupport::TemporaryDirectory home;
};

TEST_F(SingleInstanceTest, FifteenStartsAtOnceLeaveOneRunning)
{
    const Folders folders = foldersNamed("config", "data");
    std::vector<std::unique_ptr<Start>> runs;
    for (int i = 0; i < 15; ++i)
        runs.push_back(std::make_unique<Start>(folders, QStringList{}));
    std::size_t ended = 0;
    for (int waited = 0; ended < runs.size() - 1 && waited < kDeadlineMs; waited += 50) {
        ended = 0;
        for (const auto& run : runs)
            ended += run->ended(50 / int(runs.size())) ? 1 : 0;
    }
    ASSERT_EQ(ended, runs.size() - 1);
    Start* first = nullptr;
    for (const auto& run : runs) {
        if (run->running()) {
            first = run.get();
            continue;
        }
        EXPECT_EQ(run->status(), 0) << run->log();
        EXPECT_NE(run->log().find(kHandedOverLine), std::string::npos) << run->log();
        EXPECT_EQ(run->log().find(kLaunchedLine), std::string::npos) << "launched beside the first";
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->waitForLine(handOversLine(0), 14), 14) << first->log();
    EXPECT_EQ(first->terminate(), 0) << first->log();
}

// What a later start hands over goes the way of any incoming file: copied into the
// inbox, read (and the copy deleted) or refused with its reason.
TEST_F(SingleInstanceTest, AStartWithAPhotoHandsItToTheRunningKadrix)
{
    const Folders folders = foldersNamed("config", "data");
    const fs::path outside = home.path() / "outside";
    photoOutside("holiday photo.jpg");
    std::ofstream(outside / "notes.jpg") << "not a picture";

    Start first(folders, {});
    expectLaunched(first);
    expectAnswered(folders, first, 1);
    const fs::path inbox = folders.data / "Documents" / "Inbox";
    struct Case {
        const char* file;
        bool refused;
    };
    int handed = 0;
    for (const Case& handing : {Case{"holiday photo.jpg", false}, Case{"notes.jpg", true}}) {
        SCOPED_TRACE(handing.file);
        Start second(folders, {QString::fromStdString((outside / handing.file).string())});
        EXPECT_EQ(second.status(), 0) << second.log();
        EXPECT_EQ(first.waitForLine(handOversLine(1), ++handed), handed) << first.log();
        // A start after it is taken once the hand-over before it is done.
        expectAnswered(folders, first, handed + 1);
        const std::string refusal = "the incoming file " + (inbox / handing.file).string() + " is refused";
        EXPECT_EQ(first.log().find(refusal) != std::string::npos, handing.refused) << first.log();
        EXPECT_EQ(fs::exists(inbox / handing.file), handing.refused) << "only a refused copy stays";
        EXPECT_TRUE(fs::exists(outside / handing.file));
    }
    EXPECT_TRUE(first.running()) << first.log();
    EXPECT_EQ(first.terminate(), 0) << first.log();
}

// A Kadrix has its configuration folder and its data folder each to itself.
TEST_F(SingleInstanceTest, FoldersDecideWhichKadrixTakesAStart)
{
    struct Case {
        const char* what;
        const char* config;
        const char* data;
        bool handedOver;
    };
    for (const Case& second : {Case{"other folders", "config-2", "data-2", false},
                               Case{"same data", "config-2", "data", true},
                               Case{"same configuration", "config", "data-2", true}}) {
        SCOPED_TRACE(second.what);
        const Folders firstFolders = foldersNamed("config", "data");
        Start first(firstFolders, {});
        expectLaunched(first);
        expectAnswered(firstFolders, first, 1);
        const Folders secondFolders = foldersNamed(second.config, second.data);
        Start next(secondFolders, {});
        if (second.handedOver) {
            EXPECT_EQ(next.status(), 0) << next.log();
            EXPECT_EQ(first.waitForLine(handOversLine(0), 2), 2) << first.log();
        } else {
            expectLaunched(next);
            expectAnswered(secondFolders, next, 1);
            EXPECT_TRUE(next.running());
            EXPECT_EQ(next.terminate(), 0) << next.log();
        }
        EXPECT_EQ(first.terminate(), 0) << first.log();
    }
}

std::vector<std::string> commandLineOf(const fs::path& process)
{
    std::ifstream in(process / "cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');)
        arguments.push_back(argument);
    return arguments;
}

long parentOf(const fs::path& process)
{
    std::ifstream in(process / "stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long parent = -1;
    rest >> state >> parent;
    return parent;
}

// The parents of the package servers started for the port.
std::vector<long> packageServersFor(const std::string& port)
{
    std::vector<long> parents;
    std::error_code ec;
    for (const auto& process : fs::directory_iterator("/proc", ec)) {
        const auto arguments = commandLineOf(process.path());
        if (arguments.size() >= 3 && arguments.back() == port &&
            arguments[arguments.size() - 3].ends_with("package-server.py"))
            parents.push_back(parentOf(process.path()));
    }
    return parents;
}

TEST_F(SingleInstanceTest, ASecondLaunchLeavesTheFirstWithItsOnePackageServer)
{
    const Folders folders = foldersNamed("config", "data");
    // A port of this test's own, so that only its servers are counted.
    const std::string port = std::to_string(20000 + ::getpid() % 20000);
    const QStringList environment{QString::fromStdString("KADRIX_PACKAGE_PORT=" + port)};
    Start first(folders, {}, KADRIX_LAUNCHER, environment);
    expectLaunched(first);
    expectAnswered(folders, first, 1);
    ASSERT_EQ(packageServersFor(port), std::vector<long>{long(first.pid())});

    Start second(folders, {}, KADRIX_LAUNCHER, environment);
    EXPECT_EQ(second.status(), 0) << second.log();
    EXPECT_EQ(first.waitForLine(handOversLine(0), 2), 2) << first.log();
    std::vector<long> servers = packageServersFor(port);
    for (int waited = 0; servers.size() > 1 && waited < kDeadlineMs; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        servers = packageServersFor(port);
    }
    EXPECT_EQ(servers, std::vector<long>{long(first.pid())}) << "the first's server alone, and still there";
    EXPECT_EQ(first.terminate(), 0) << first.log();
}

QString setting(const char* name, const fs::path& value)
{
    return QString::fromStdString(std::string(name) + "=" + value.string());
}

fs::path folderWithMode(const fs::path& folder, fs::perms mode)
{
    fs::create_directories(folder);
    fs::permissions(folder, mode, fs::perm_options::replace);
    return folder;
}

// A desktop session, a terminal, `sudo -u` or `ssh` each give a start other places of its own.
TEST_F(SingleInstanceTest, ALaterStartFindsTheRunningKadrixWhateverItsEnvironment)
{
    const Folders folders = foldersNamed("config", "data");
    const QString photo = photoOutside("photo.jpg");
    Start first(folders, {}, KADRIX_BINARY,
                {setting("XDG_RUNTIME_DIR", folderWithMode(home.path() / "runtime", fs::perms::owner_all)),
                 setting("TMPDIR", folderWithMode(home.path() / "tmp", fs::perms::owner_all))});
    expectLaunched(first);
    struct Case {
        const char* what;
        QStringList environment;
    };
    const Case cases[] = {
        {"no runtime folder", {"XDG_RUNTIME_DIR"}},
        {"another runtime folder",
         {setting("XDG_RUNTIME_DIR", folderWithMode(home.path() / "runtime-2", fs::perms::owner_all))}},
        {"another TMPDIR", {setting("TMPDIR", folderWithMode(home.path() / "tmp-2", fs::perms::owner_all))}},
    };
    int handed = 0;
    for (const Case& later : cases) {
        SCOPED_TRACE(later.what);
        Start second(folders, {photo}, KADRIX_BINARY, later.environment);
        EXPECT_EQ(second.status(), 0) << second.log();
        EXPECT_EQ(first.waitForLine(handOversLine(1), ++handed), handed) << first.log();
    }
    EXPECT_EQ(first.terminate(), 0) << first.log();
}

// Where starts on a folder meet the Kadrix that has it.
fs::path meetingFolderIn(const fs::path& folder)
{
    return folder / ".instance";
}

// Started as a user whose umask leaves new folders group-writable (a private group per user).
std::unique_ptr<Start> startWithGroupUmask(const Folders& folders, const QStringList& arguments)
{
    const mode_t before = ::umask(002);
    auto start = std::make_unique<Start>(folders, arguments);
    ::umask(before);
    return start;
}

// The folders were made by hand, group-writable; or the meeting place in the configuration folder
// was opened to the group later, and the running Kadrix is reached in the data folder's.
TEST_F(SingleInstanceTest, AStartReachesTheRunningKadrixInGroupWritableFolders)
{
    const auto groupWritable = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                               fs::perms::others_exec;
    struct Case {
        const char* what;
        bool dataGroupWritable;
        bool configMeetingOpened;
    };
    const Case cases[] = {{"group-writable configuration folder", false, false},
                          {"group-writable configuration and data folders", true, false},
                          {"configuration folder's meeting place opened to the group", false, true}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++run;
        const Folders folders = foldersNamed("config-" + std::to_string(run), "data-" + std::to_string(run));
        folderWithMode(folders.config, groupWritable);
        folderWithMode(folders.data, c.dataGroupWritable ? groupWritable : fs::perms::owner_all);
        const auto first = startWithGroupUmask(folders, {});
        expectLaunched(*first);
        for (const fs::path& folder : {folders.config, folders.data})
            EXPECT_EQ(fs::status(meetingFolderIn(folder)).permissions(), fs::perms::owner_all) << folder;
        if (c.configMeetingOpened)
            fs::permissions(meetingFolderIn(folders.config), fs::perms::owner_all | fs::perms::group_all,
                            fs::perm_options::replace);

        const auto second = startWithGroupUmask(folders, {photoOutside("photo.jpg")});
        EXPECT_EQ(second->status(), 0) << second->log();
        EXPECT_EQ(first->waitForLine(handOversLine(1)), 1) << first->log();
        EXPECT_EQ(first->terminate(), 0) << first->log();
    }
}

bool holdsASocket(const fs::path& folder)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        if (it->is_socket(ec))
            return true;
    return false;
}

constexpr uid_t kOtherUser = 65534;

bool mayActAsAnotherUser()
{
    return ::geteuid() == 0;
}

// For a child process: from here on it runs as another user, without the superuser's rights.
void becomeAnotherUser()
{
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
        ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
        _exit(99);
    // Its own open files stay reachable through /proc/self/fd.
    ::prctl(PR_SET_DUMPABLE, 1);
}

// Where a Kadrix listens, reached through its meeting folder open as `opened`, which another
// user can use whatever the folders above it let them reach.
sockaddr_un kadrixSocketIn(int opened)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/socket", opened);
    return address;
}

// A shared runtime folder and another user's folder in a shared TMPDIR: places others
// write in, which a start never takes as where the running Kadrix listens.
TEST_F(SingleInstanceTest, PlacesOthersCanWriteInAreNotWhereStartsMeet)
{
    const Folders folders = foldersNamed("config", "data");
    const auto shared = fs::perms::all | fs::perms::sticky_bit;
    const fs::path runtime = folderWithMode(home.path() / "shared runtime", shared);
    const fs::path tmp = folderWithMode(home.path() / "shared tmp", shared);
    const fs::path othersFolder = tmp / ("kadrix-" + std::to_string(::getuid()));
    if (mayActAsAnotherUser()) {
        fs::create_directory(othersFolder);
        ASSERT_EQ(::chown(othersFolder.c_str(), kOtherUser, kOtherUser), 0);
    }
    const QStringList environment{setting("XDG_RUNTIME_DIR", runtime), setting("TMPDIR", tmp)};
    Start first(folders, {}, KADRIX_BINARY, environment);
    expectLaunched(first);

    Start second(folders, {photoOutside("photo.jpg")}, KADRIX_BINARY, environment);
    EXPECT_EQ(second.status(), 0) << second.log();
    EXPECT_EQ(first.waitForLine(handOversLine(1)), 1) << first.log();
    EXPECT_FALSE(holdsASocket(runtime));
    EXPECT_FALSE(holdsASocket(tmp));
    if (mayActAsAnotherUser()) {
        EXPECT_TRUE(fs::is_empty(othersFolder)) << "nothing made in another user's folder";
    }
    EXPECT_EQ(first.terminate(), 0) << first.log();
}

// Another user listening where the running Kadrix should, in place of its socket in the
// folder: it tells what it was sent.
class Impostor {
public:
    explicit Impostor(const fs::path& folder)
    {
        fs::remove(meetingFolderIn(folder) / "socket");
        const int opened = ::open(meetingFolderIn(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const sockaddr_un address = kadrixSocketIn(opened);
        int stop[2];
        int report[2];
        if (opened < 0 || ::pipe2(stop, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            ::close(stop[1]);
            ::close(report[0]);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                _exit(98);
            becomeAnotherUser();
            if (::listen(listener, 8) != 0 || ::write(report[1], "L", 1) != 1)
                _exit(97);
            serve(listener, stop[0], report[1]);
            _exit(0);
        }
        ::close(opened);
        ::close(stop[0]);
        ::close(report[1]);
        stop_ = stop[1];
        report_ = report[0];
        char listening = 0;
        listening_ = ::read(report_, &listening, 1) == 1;
    }
    ~Impostor() { report(); }

    bool listening() const { return listening_; }

    // A '+' for each start that connected, then every byte it sent.
    std::string report()
    {
        std::string received;
        if (stop_ < 0)
            return received;
        ::close(std::exchange(stop_, -1));
        char buffer[4096];
        for (ssize_t n; (n = ::read(report_, buffer, sizeof buffer)) > 0;)
            received.append(buffer, std::size_t(n));
        ::close(report_);
        ::waitpid(pid_, nullptr, 0);
        return received;
    }

private:
    static void serve(int listener, int stop, int report)
    {
        pollfd ready[] = {{listener, POLLIN, 0}, {stop, POLLIN, 0}};
        while (::poll(ready, 2, kDeadlineMs) > 0 && ready[1].revents == 0) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            const timeval bound{kDeadlineMs / 1000, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
            char buffer[4096];
            if (::write(report, "+", 1) == 1)
                for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0 &&
                                ::write(report, buffer, std::size_t(n)) == n;) {
                }
            ::close(connection);
        }
    }

    pid_t pid_ = -1;
    int stop_ = -1;
    int report_ = -1;
    bool listening_ = false;
};

// A running Kadrix beside a process of another user, which only the superuser can start.
class AnotherUserTest : public SingleInstanceTest {
protected:
    void SetUp() override
    {
        SingleInstanceTest::SetUp();
        if (!mayActAsAnotherUser())
            GTEST_SKIP() << "only the superuser starts a process of another user";
        first.emplace(folders, QStringList{});
        expectLaunched(*first);
        expectAnswered(folders, *first, 1);
    }

    const Folders folders = foldersNamed("config", "data");
    std::optional<Start> first;
};

// Where their socket stands in for the running Kadrix's in one folder, a start reaches the
// Kadrix in the other; where it does in both, the start ends with nothing handed over.
TEST_F(AnotherUserTest, TheirSocketIsNeverTakenForTheRunningKadrix)
{
    struct Case {
        const char* what;
        bool inData;
    };
    int handed = 0;
    for (const Case& taken : {Case{"the configuration folder's socket", false}, Case{"both sockets", true}}) {
        SCOPED_TRACE(taken.what);
        std::vector<std::unique_ptr<Impostor>> impostors;
        impostors.push_back(std::make_unique<Impostor>(folders.config));
        if (taken.inData)
            impostors.push_back(std::make_unique<Impostor>(folders.data));
        for (const auto& impostor : impostors)
            ASSERT_TRUE(impostor->listening());

        Start second(folders, {photoOutside("private-photo.jpg")});
        EXPECT_EQ(second.status(), taken.inData ? 1 : 0) << second.log();
        EXPECT_NE(second.log().find("belongs to user " + std::to_string(kOtherUser) + ", not to this user"),
                  std::string::npos)
            << second.log();
        // Each holds copies of the pipes of those made before it: the last one ends first.
        for (auto impostor = impostors.rbegin(); impostor != impostors.rend(); ++impostor)
            EXPECT_EQ((*impostor)->report(), "+") << "reached, and sent nothing";
        handed += taken.inData ? 0 : 1;
        EXPECT_EQ(first->waitForLine(handOversLine(1), handed), handed) << first->log();
    }
    EXPECT_EQ(first->terminate(), 0) << first->log();
}

// Their socket in one folder while the running Kadrix does not listen in the other: the
// start, waiting for it, reaches their socket once and says so once.
TEST_F(AnotherUserTest, AWaitingStartTriesTheirSocketOnce)
{
    Impostor impostor(folders.config);
    ASSERT_TRUE(impostor.listening());
    fs::remove(meetingFolderIn(folders.data) / "socket");

    Start second(folders, {photoOutside("private-photo.jpg")});
    EXPECT_EQ(second.status(), 1) << second.log();
    const std::string log = second.log();
    const std::string refusal = "belongs to user " + std::to_string(kOtherUser) + ", not to this user";
    const auto first = log.find(refusal);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(refusal, first + 1), std::string::npos) << log;
    EXPECT_EQ(impostor.report(), "+") << "reached once, and sent nothing";
}

// Another user who can reach the socket (here the folder lets them) hands nothing over.
TEST_F(AnotherUserTest, TheRunningKadrixTakesNothingFromThem)
{
    for (const fs::path& folder : {folders.config, meetingFolderIn(folders.config)})
        fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    fs::permissions(meetingFolderIn(folders.config) / "socket", fs::perms::all, fs::perm_options::replace);

    const int opened = ::open(meetingFolderIn(folders.config).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    const sockaddr_un address = kadrixSocketIn(opened);
    const std::string message = "file:///home/someone/private-photo.jpg\n";
    const pid_t other = fork();
    if (other == 0) {
        becomeAnotherUser();
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            _exit(1);
        // Kadrix may have closed the connection before this is sent.
        ::send(socket, message.data(), message.size(), MSG_NOSIGNAL);
        _exit(0);
    }
    ::close(opened);
    int status = -1;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(status, 0) << "the other user reached the socket";

    EXPECT_EQ(first->waitForLine("InstanceChannel: a start by user " + std::to_string(kOtherUser) + " is refused"), 1)
        << first->log();
    // Starts are taken in turn: once this one is answered, the other user's was dealt with.
    expectAnswered(folders, *first, 2);
    EXPECT_EQ(first->log().find(handOversLine(1)), std::string::npos) << first->log();
    EXPECT_EQ(first->terminate(), 0) << first->log();
}

}  // namespace
