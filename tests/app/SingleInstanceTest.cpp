#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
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
        for (const QString& setting : environment)
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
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
    fs::create_directories(outside);
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(QString::fromStdString((outside / "holiday photo.jpg").string()), "JPG"));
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

}  // namespace
