/*
 * Supports benchmark programs that time this program against external peer tools. It gives the
 * process and the children it starts a private home, reads its resident memory from /proc, builds
 * ImageMagick arguments and quoted shell words, and runs shell commands either inside Google
 * Benchmark iterations (timeCommand) or once under GNU time for a peak (runCommand, runMeasured).
 * run initializes the benchmark library with random interleaving and passes the filled
 * CollectingReporter to a callback. printComparison then looks up times by benchmark name, with
 * columnsOf deriving the table's columns from the Comparison.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CollectingReporter.h"
#include "Workspace.h"
#include "graphics/Bitmap.h"
#include "graphics/BitmapAllocation.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "synthetic/SyntheticPhoto.h"

namespace bench {

namespace {

std::string firstWord(const std::string& command)
{
    // With no space, find gives npos and the whole command is returned; "ffmpeg -i a.mp4" gives
    // "ffmpeg".
    return command.substr(0, command.find(' '));
}

// A column nobody measured is left out of the table.
bool anyRow(const Comparison& comparison, const std::function<bool(const ComparisonRow&)>& has)
{
    return std::any_of(comparison.rows.begin(), comparison.rows.end(), has);
}

// One table column: `ratio` selects the 7-wide "x" format over the 9-wide millisecond one, and
// `value` computes the cell from a row.
struct Column {
    std::string header;
    bool ratio;
    std::function<double(const ComparisonRow&)> value;
};

// Columns come in this order: our time, "+io" when any row has one, then for each peer its time,
// its ratio and, when any row measured a no-op for it, "proc.".
std::vector<Column> columnsOf(const Comparison& comparison, const CollectingReporter& reporter)
{
    const auto time = [&reporter](const std::string& name) { return reporter.milliseconds(name); };
    // Rows without an I/O split use the in-memory time as their whole job.
    const auto oursWhole = [time](const ComparisonRow& row) {
        return time(row.oursWithIO.empty() ? row.ours : row.oursWithIO);
    };
    std::vector<Column> columns = {{"kadrix", false, [time](const ComparisonRow& row) { return time(row.ours); }}};
    if (anyRow(comparison, [](const ComparisonRow& row) { return !row.oursWithIO.empty(); }))
        columns.push_back({"+io", false, [time](const ComparisonRow& row) { return time(row.oursWithIO); }});
    for (std::size_t i = 0; i < comparison.peers.size(); ++i) {
        // A row listing fewer peers than the comparison gets an empty PeerRuns, so indexing never
        // runs past row.peers.
        const auto peer = [i](const ComparisonRow& row) { return i < row.peers.size() ? row.peers[i] : PeerRuns(); };
        // Captured by value because the column outlives this iteration's `i` and `peer`.
        columns.push_back({comparison.peers[i], false, [=](const ComparisonRow& row) { return time(peer(row).run); }});
        columns.push_back(
            {"ratio", true, [=](const ComparisonRow& row) {
                 const PeerRuns runs = peer(row);
                 // In-memory peers are divided by our in-memory time, the others by our whole job:
                 // peer 300 ms over ours 100 ms prints 3.00x.
                 return time(runs.run) / (runs.inMemory ? time(row.ours) : oursWhole(row));
             }});
        if (anyRow(comparison, [&](const ComparisonRow& row) { return !peer(row).noOp.empty(); })) {
            columns.push_back({"proc.", true, [=](const ComparisonRow& row) {
                                   // Within its no-op's time, the peer's processing is lost in the noise.
                                   const PeerRuns runs = peer(row);
                                   // Peer 250 ms, no-op 50 ms, ours 40 ms gives 200 / 40 = 5.00x;
                                   // a no-op at or above the run gives NaN, printed as "-".
                                   const double processing = time(runs.run) - time(runs.noOp);
                                   return processing > 0 ? processing / time(row.ours) : NAN;
                               }});
        }
    }
    return columns;
}

void printCell(const Column& column, double value)
{
    // The widths match the headers printed by printComparison, so a "-" lines up under its column.
    if (std::isnan(value))
        std::printf(" %*s", column.ratio ? 7 : 9, "-");
    else if (column.ratio)
        std::printf(" %6.2fx", value);
    else
        std::printf(" %9.1f", value);
}

// A size /proc/self/status gives ("VmRSS", "VmHWM"), in megabytes; NaN when it gives none.
double statusMB(const std::string& field)
{
    // A file that fails to open ends the loop at once and yields NaN.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // rfind at position 0 is a prefix test. stod skips the padding and stops at " kB", so
        // "204800 kB" gives 200.0 MB.
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return NAN;
}

}  // namespace

void useOwnHome()
{
    // Static, so the folder lasts for the whole process; each variable is created before it is
    // set, and setenv's 1 replaces an existing value so children inherit these paths.
    static Workspace home("bench-home");
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        std::filesystem::create_directories(home.path(variable));
        setenv(variable, home.path(variable).c_str(), 1);
    }
}

double residentMB()
{
    return statusMB("VmRSS");
}

double peakResidentMB()
{
    return statusMB("VmHWM");
}

void resetPeakResident()
{
    // Writing 5 to clear_refs makes Linux reset VmHWM to the current VmRSS.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void writeRoomyMagickPolicy(const std::filesystem::path& folder)
{
    // Raises ImageMagick's memory, map, area and disk limits so its pixels stay in memory.
    std::ofstream(folder / "policy.xml") << "<policymap>\n"
                                            "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
                                            "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
                                            "  <policy domain=\"resource\" name=\"area\" value=\"1GP\"/>\n"
                                            "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                                            "</policymap>\n";
}

void writeBytes(const std::filesystem::path& path, const void* data, std::size_t size)
{
    // Binary mode writes the bytes exactly, with no newline translation.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}

void writeRaw(const std::filesystem::path& path, const graphics::Bitmap& bitmap)
{
    writeBytes(path, bitmap.data(), bitmap.byteCount());
}

std::shared_ptr<graphics::Bitmap> readRaw(const std::filesystem::path& path, int width, int height)
{
    // The bitmap is sized from the caller's width and height, and exactly byteCount bytes are read
    // into it.
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(bitmap->data()), std::streamsize(bitmap->byteCount()));
    return bitmap;
}

std::string magickRawInput(int width, int height, const std::filesystem::path& path)
{
    // 4000, 3000 and /tmp/a.raw give "-size 4000x3000 -depth 8 rgba:/tmp/a.raw".
    return "-size " + std::to_string(width) + "x" + std::to_string(height) + " -depth 8 rgba:" + path.string();
}

std::string magickRawOutput(const std::filesystem::path& path)
{
    return "-depth 8 rgba:" + path.string();
}

std::string magickAlbumJpegOutput(const std::string& file)
{
    // At quality 90 and above ImageMagick would write 4:4:4, a larger file and more work.
    return "-sampling-factor 4:2:0 -quality 92 " + file;
}

bool toolExists(const std::string& tool)
{
    // command -v exits 0 only when the shell finds the tool; its output is discarded.
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string describeJpeg(const std::filesystem::path& file)
{
    const std::string command = std::string(kIdentify) + " -format '%wx%h %[jpeg:sampling-factor] quality %Q' " +
                                shellQuoted(file.string());
    // Only the first line identify prints is kept, up to 255 characters.
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return "unknown";
    std::array<char, 256> line{};
    const bool read = std::fgets(line.data(), int(line.size()), output) != nullptr;
    pclose(output);
    return read ? std::string(line.data()) : "unknown";
}

void timeCommand(benchmark::State& state, const std::string& command, const std::function<void()>& beforeEachRun)
{
    const std::string tool = firstWord(command);
    // A missing tool skips the row before any iteration runs.
    if (!toolExists(tool)) {
        state.SkipWithError((tool + " is not installed").c_str());
        return;
    }
    for (auto _ : state) {
        if (beforeEachRun)
            beforeEachRun();
        // The clock starts after beforeEachRun, so setup stays out of the time; SetIterationTime
        // needs UseManualTime on the row.
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // The failing run's time is still recorded, then the benchmark stops.
        if (status != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
}

CommandRun runCommand(const std::string& command)
{
    static Workspace scratch("command-runs");
    // Checked once per process.
    static const bool gnuTime = std::filesystem::exists("/usr/bin/time");
    const auto peakFile = scratch.path("peak-kb");
    // Removed so that a run whose peak is not written reads none from an earlier run, leaving
    // peakResidentKB at 0.
    std::filesystem::remove(peakFile);
    const std::string line =
        gnuTime ? "/usr/bin/time -f %M -o " + shellQuoted(peakFile.string()) + " sh -c " + shellQuoted(command)
                : command;
    CommandRun run;
    const char* arguments[] = {"sh", "-c", line.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // If spawning or waiting fails, the result keeps its defaults: 0 seconds, status -1 and no
    // peak.
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(arguments), environ) != 0)
        return run;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child killed by a signal reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream(peakFile) >> run.peakResidentKB;
    return run;
}

Cost runMeasured(const std::string& command)
{
    const CommandRun run = runCommand(command);
    // A zero peak also counts as a failure, so without GNU time every run returns a Cost of NaN.
    if (run.status != 0 || run.peakResidentKB == 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        return {};
    }
    // 1.5 s and 204800 KB give 1500 ms and 200 MB.
    return {run.seconds * 1000.0, double(run.peakResidentKB) / 1024.0};
}

double ffmpegBenchmarkRealTime(const std::filesystem::path& log)
{
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    std::smatch match;
    // Only the first match counts: "rtime=1.234s" gives 1.234.
    return std::regex_search(all, match, std::regex("rtime=([0-9.]+)s")) ? std::stod(match[1]) : 0;
}

void reportMedianOf(benchmark::internal::Benchmark* family, int repetitions)
{
    // ReportAggregatesOnly keeps only the aggregates over the repetitions, not each repetition.
    family->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
}

int run(int argc, char** argv, const std::function<void(const CollectingReporter&)>& report)
{
    // Bitmap allocation and the private home are both set up before any benchmark runs.
    graphics::mapLargeBitmapsOnTheirOwn();
    useOwnHome();
    // The program's own arguments come after the default, so they win.
    std::vector<char*> arguments{argv[0], const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = int(arguments.size());
    // The null terminator is pushed after counting, so it is excluded from count while argv[count]
    // is null.
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    // The exit status is always 0.
    benchmark::Shutdown();
    return 0;
}

void printComparison(const Comparison& comparison, const CollectingReporter& reporter)
{
    const std::vector<Column> columns = columnsOf(comparison, reporter);
    // A width of 3 fits the "row" header.
    int labelWidth = 3;
    for (const ComparisonRow& row : comparison.rows)
        labelWidth = std::max(labelWidth, int(row.label.size()));

    std::printf("\n%s\n", comparison.title.c_str());
    const bool processing =
        std::any_of(columns.begin(), columns.end(), [](const Column& column) { return column.header == "proc."; });
    std::printf("times in ms; ratio: the peer's whole job / Kadrix's%s; above 1: Kadrix is faster\n",
                processing ? "; proc.: (the peer less its no-op) / Kadrix in memory, - where that is not above 0" : "");
    std::printf("%-*s", labelWidth, "row");
    for (const Column& column : columns)
        std::printf(" %*s", column.ratio ? 7 : 9, column.header.c_str());
    std::printf("\n");
    for (const ComparisonRow& row : comparison.rows) {
        std::vector<double> values;
        for (const Column& column : columns)
            values.push_back(column.value(row));
        // A row is skipped only when every one of its cells is NaN.
        if (std::all_of(values.begin(), values.end(), [](double value) { return std::isnan(value); }))
            continue;  // filtered out of this run
        std::printf("%-*s", labelWidth, row.label.c_str());
        for (std::size_t i = 0; i < columns.size(); ++i)
            printCell(columns[i], values[i]);
        std::printf("\n");
    }
}

}  // namespace bench
