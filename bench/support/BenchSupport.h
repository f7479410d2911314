#pragma once

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace graphics {
class Bitmap;
}

namespace bench {

class CollectingReporter;

// The ImageMagick the peer commands run.
inline constexpr const char* kMagick = "convert-im6.q16";
inline constexpr const char* kIdentify = "identify-im6.q16";

// A written JPEG's size, chroma subsampling and quality, as ImageMagick reads them from the file.
std::string describeJpeg(const std::filesystem::path& file);

void writeBytes(const std::filesystem::path& path, const void* data, std::size_t size);

// The bitmap's pixels as they are, RGBA, no header.
void writeRaw(const std::filesystem::path& path, const graphics::Bitmap& bitmap);
std::shared_ptr<graphics::Bitmap> readRaw(const std::filesystem::path& path, int width, int height);

// ImageMagick's arguments that read a raw RGBA file of that size, and that write one.
std::string magickRawInput(int width, int height, const std::filesystem::path& path);
std::string magickRawOutput(const std::filesystem::path& path);
// ImageMagick's arguments that write the JPEG saving to the album writes, quality
// 92 and 4:2:0, to `file` (a word of the command as the caller has it).
std::string magickAlbumJpegOutput(const std::string& file);

bool toolExists(const std::string& tool);

// The program's settings and data go to folders of the run's own (HOME and the
// XDG places, for this process and those it starts), never the user's.
void useOwnHome();

// What this process holds now, in megabytes.
double residentMB();
// This process's resident peak since the last reset, in megabytes; the reset
// makes what the process holds now its peak.
double peakResidentMB();
void resetPeakResident();

// The system's policy caps ImageMagick's pixel memory at 256 MiB, beyond which it
// pages its pixels through disk; given room by policy.xml in `folder` (named by
// MAGICK_CONFIGURE_PATH), it works in memory as Kadrix does.
void writeRoomyMagickPolicy(const std::filesystem::path& folder);

// The text as one word of a shell command, between single quotes.
std::string shellQuoted(const std::string& text);

// Times each run of a shell command whose first word is the peer tool, start of
// its process included; the row is skipped when the tool is missing or fails.
// `beforeEachRun`, untimed, sets each run up (drops files from the page cache...).
// For rows registered with UseManualTime().
void timeCommand(benchmark::State& state, const std::string& command,
                 const std::function<void()>& beforeEachRun = nullptr);

// One run of a shell command: wall time from its start to its end, exit status,
// and the peak resident size of its largest process as GNU time measures it (0
// without GNU time). A process this one starts would count this one's size as its
// own, so GNU time, small, starts the command.
struct CommandRun {
    double seconds = 0;
    int status = -1;
    long peakResidentKB = 0;
};
CommandRun runCommand(const std::string& command);

// What one run cost: wall time and the peak resident memory.
struct Cost {
    double milliseconds = NAN;
    double peakMB = NAN;
};

// A shell command's run (runCommand) as its cost; no cost when the command fails
// or its peak could not be measured (a message on the error output then).
Cost runMeasured(const std::string& command);

// The wall time of ffmpeg's main loop in seconds, as its -benchmark printed it
// into the log (its error output); 0 when it did not.
double ffmpegBenchmarkRealTime(const std::filesystem::path& log);

// Repeats each run of the family `repetitions` times and reports the median,
// in milliseconds. `run` interleaves the repetitions of all rows in a random
// order, so that Kadrix and its peers share the machine's noisy moments.
void reportMedianOf(benchmark::internal::Benchmark* family, int repetitions);

// Allocates large bitmaps as the program does, runs the benchmarks the
// command line selects with their repetitions interleaved (unless the command
// line says otherwise), then hands their times to `report`. Answers main's exit status.
int run(int argc, char** argv, const std::function<void(const CollectingReporter&)>& report);

// ---- The comparison table --------------------------------------------------------

// A peer's benchmark for a row and, where measured, its no-op: the same command
// reading and writing only, which is what starting the tool and its I/O cost.
struct PeerRuns {
    std::string run;
    std::string noOp;
    // A peer called in the same process on pixels in memory: compared with Kadrix in memory.
    bool inMemory = false;
};

// Benchmark names (CollectingReporter's keys); an empty name is a cell not measured.
struct ComparisonRow {
    std::string label;
    std::string ours;         // in memory, or the whole job where there is no I/O split
    std::string oursWithIO;   // the whole job, where it differs from `ours`
    std::vector<PeerRuns> peers;  // in the order of Comparison::peers
};

struct Comparison {
    std::string title;
    std::vector<std::string> peers;
    std::vector<ComparisonRow> rows;
};

// Times in ms and, per peer, two ratios (above 1: Kadrix is faster): the whole
// job against Kadrix's whole job, and processing alone, the peer less its no-op
// against Kadrix in memory. Columns nobody measured and rows that did not run
// are left out.
void printComparison(const Comparison& comparison, const CollectingReporter& reporter);

}  // namespace bench
