// Recording: how many 1280x720 frames a second the movie writer sustains, the
// merge of three 3 s scenes written elsewhere (their sound encoded again;
// composition and export) beside ffmpeg joining the same files, re-encoded to the
// same codecs and settings, and stream-copied, and the saving of a whole 10 s
// recording in four scenes as the camera writes them (their sound copied) beside
// ffmpeg's stream copy, timed both ways that are fair: each side as a whole process (Kadrix's save run
// as a process of its own, this program started again), and each side's own work
// (Kadrix's save in a running process, ffmpeg's copy loop as its -benchmark
// reports it). Pictures kept while recording live are camera_bench's.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "media/AssetExportSession.h"
#include "media/MovieWriter.h"
#include "media/SyntheticScene.h"
#include "media/SyntheticVideoSource.h"
#include "media/VirtualClock.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesPerSecond = 30;
constexpr int kWrittenFrames = 3 * kFramesPerSecond;
constexpr int kScenes = 3;
constexpr double kSceneSeconds = 3.0;
constexpr int kFullScenes = 4;
constexpr double kFullSceneSeconds = 2.5;  // four make the longest recording, 10 s

bench::Workspace& workspace()
{
    static bench::Workspace shared("recording-bench");
    return shared;
}

media::MovieWriterSettings writerSettings(int audioChannels)
{
    media::MovieWriterSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.framesPerSecond = kFramesPerSecond;
    settings.audioChannels = audioChannels;
    return settings;
}

// ---- The writer ------------------------------------------------------------------

// A second of distinct camera frames, drawn once; later seconds re-time them.
const std::vector<std::shared_ptr<const media::SampleBuffer>>& cameraSecond()
{
    static const auto frames = [] {
        media::SyntheticVideoSource camera(std::make_shared<media::VirtualClock>(), kWidth, kHeight, kFramesPerSecond);
        std::vector<std::shared_ptr<const media::SampleBuffer>> second;
        for (int i = 0; i < kFramesPerSecond; ++i)
            second.push_back(camera.nextSample());
        return second;
    }();
    return frames;
}

// The longest a single frame took to go in: above a frame's interval a live recording drops frames.
double slowestAppendMs = 0;

void kadrixWriter(benchmark::State& state)
{
    const auto& second = cameraSecond();
    const auto output = workspace().path("writer.m4v");
    for (auto _ : state) {
        media::MovieWriter writer(output, writerSettings(0));
        if (!writer.startWriting()) {
            state.SkipWithError("the writer did not start");
            return;
        }
        writer.startSession(second.front()->presentationTime());
        for (int i = 0; i < kWrittenFrames; ++i) {
            const auto later = media::MediaTime::make(-(i / kFramesPerSecond), 1);
            const auto frame = second[i % kFramesPerSecond]->retimed(later);
            const auto start = std::chrono::steady_clock::now();
            if (!writer.append(*frame)) {
                state.SkipWithError("a frame was not written");
                return;
            }
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            slowestAppendMs = std::max(slowestAppendMs, took.count());
        }
        if (!writer.finishWriting()) {
            state.SkipWithError("the movie was not finished");
            return;
        }
    }
}

// ---- The merge --------------------------------------------------------------------

// How a scene's sound begins: with the camera's first sound, as scenes written
// elsewhere do, or where its frames join the scenes' before it, as the camera
// writes them now (so that their sound is copied when they are saved).
enum class Sound { AsHeard, Joinable };

// Scenes written as the recorder writes them, numbered on from scene to scene.
std::vector<std::filesystem::path> writeScenes(const std::string& prefix, int count, double seconds, Sound sound)
{
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < count; ++i) {
        const auto path = workspace().path(prefix + std::to_string(i) + ".m4v");
        mediatest::SyntheticSceneOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.seconds = seconds;
        options.firstFrame = std::int64_t(i * kFramesPerSecond * seconds);
        options.videoDelay = 0.045;
        if (sound == Sound::Joinable)
            if (const auto lead = mediatest::joinableSoundLead(paths, 0))
                options.soundLead = *lead;
        if (!mediatest::writeSyntheticScene(path, options))
            std::fprintf(stderr, "The scene %s could not be written\n", path.c_str());
        paths.push_back(path);
    }
    return paths;
}

const std::vector<std::filesystem::path>& scenes()
{
    static const auto files = writeScenes("RecordedMovie_", kScenes, kSceneSeconds, Sound::AsHeard);
    return files;
}

const std::vector<std::filesystem::path>& fullRecording()
{
    static const auto files = writeScenes("FullRecording_", kFullScenes, kFullSceneSeconds, Sound::Joinable);
    return files;
}

// The recorder's merge and the export that saves it; an empty answer when it worked.
std::string saveScenes(const std::vector<std::filesystem::path>& files, const std::filesystem::path& output)
{
    auto composition = mediatest::composeScenes(files);
    const auto exporter =
        composition.ok() ? media::AssetExportSession::create(*composition, media::kAssetExportPresetHighestQuality)
                         : nullptr;
    if (!exporter)
        return "the scenes could not be composed";
    exporter->setOutputPath(output);
    exporter->setShouldOptimizeForNetworkUse(true);
    std::promise<void> done;
    exporter->exportAsynchronously([&done] { done.set_value(); });
    done.get_future().wait();
    return exporter->status() == media::AssetExportSession::Status::Completed ? std::string()
                                                                               : "the export failed";
}

void exportScenes(benchmark::State& state, const std::vector<std::filesystem::path>& files)
{
    for (auto _ : state)
        if (const auto failed = saveScenes(files, workspace().path("RecordedMovie.m4v")); !failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }
}

void kadrixMerge(benchmark::State& state)
{
    exportScenes(state, scenes());
}

void kadrixSaveFullRecording(benchmark::State& state)
{
    exportScenes(state, fullRecording());
}

// The concat demuxer's list of the scenes.
const std::filesystem::path& concatList(const std::string& name, const std::vector<std::filesystem::path>& files)
{
    return workspace().made(name, [&files](const std::filesystem::path& path) {
        std::string list;
        for (const auto& scene : files)
            list += "file " + bench::shellQuoted(scene.string()) + "\n";
        bench::writeBytes(path, list.data(), list.size());
    });
}

std::string ffmpegConcat(const std::filesystem::path& list, const std::string& codecs,
                         const std::string& logging = "-v error")
{
    return "ffmpeg " + logging + " -y -f concat -safe 0 -i " + bench::shellQuoted(list.string()) + " " + codecs + " " +
           bench::shellQuoted(workspace().path("ffmpeg-merged.mov").string());
}

// The export's own settings: x264 medium at CRF 16 without look-ahead, AAC at 64 kbit/s.
void ffmpegMergeReencoded(benchmark::State& state)
{
    bench::timeCommand(state, ffmpegConcat(concatList("scenes.txt", scenes()),
                                           "-c:v libx264 -preset medium -tune zerolatency -crf 16 -pix_fmt yuv420p "
                                           "-c:a aac -b:a 64k"));
}

void ffmpegMergeCopied(benchmark::State& state)
{
    bench::timeCommand(state, ffmpegConcat(concatList("scenes.txt", scenes()), "-c copy"));
}

// ---- The save as whole processes, and each side's own work ----------------------

constexpr const char* kSaveRecording = "--save-recording";

// Peak resident size of each whole-process row's runs, in MB.
std::map<std::string, std::vector<double>> peakResidentMB;

void timeProcess(benchmark::State& state, const std::string& row, const std::string& command)
{
    for (auto _ : state) {
        const bench::CommandRun run = bench::runCommand(command);
        if (run.status != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        peakResidentMB[row].push_back(double(run.peakResidentKB) / 1024);
    }
}

// This program started again to save the recording and nothing else.
void kadrixSaveFullRecordingProcess(benchmark::State& state)
{
    std::string command = bench::shellQuoted(std::filesystem::read_symlink("/proc/self/exe").string()) + " " +
                          kSaveRecording + " " + bench::shellQuoted(workspace().path("RecordedMovie.m4v").string());
    for (const auto& scene : fullRecording())
        command += " " + bench::shellQuoted(scene.string());
    timeProcess(state, "kadrixSaveFullRecordingProcess", command);
}

// The same join as the export's: stream copy with the index first.
std::string ffmpegSaveCommand(const std::string& logging)
{
    return ffmpegConcat(concatList("full-recording.txt", fullRecording()), "-c copy -movflags +faststart", logging);
}

void ffmpegSaveFullRecordingCopied(benchmark::State& state)
{
    if (!bench::toolExists("ffmpeg")) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    timeProcess(state, "ffmpegSaveFullRecordingCopied", ffmpegSaveCommand("-v error"));
}

// ffmpeg's own copy loop: the wall time its -benchmark prints, from the end of its
// start-up (its options read, the first scene opened) to the end of the copy.
void ffmpegSaveFullRecordingCopyLoop(benchmark::State& state)
{
    if (!bench::toolExists("ffmpeg")) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const auto log = workspace().path("ffmpeg-benchmark.log");
    const std::string command =
        ffmpegSaveCommand("-hide_banner -nostats -benchmark") + " 2>" + bench::shellQuoted(log.string());
    for (auto _ : state) {
        const double loop = bench::runCommand(command).status == 0 ? bench::ffmpegBenchmarkRealTime(log) : 0;
        if (loop <= 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        state.SetIterationTime(loop);
    }
}

BENCHMARK(kadrixWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
void medianOfFive(benchmark::internal::Benchmark* family)
{
    bench::reportMedianOf(family, 5);
}

BENCHMARK(kadrixMerge)->UseRealTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(ffmpegMergeReencoded)->UseManualTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(ffmpegMergeCopied)->UseManualTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(kadrixSaveFullRecording)->UseRealTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(kadrixSaveFullRecordingProcess)->UseManualTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(ffmpegSaveFullRecordingCopied)->UseManualTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(ffmpegSaveFullRecordingCopyLoop)->UseManualTime()->Iterations(1)->Apply(medianOfFive);

void printTables(const bench::CollectingReporter& reporter)
{
    if (const double writing = reporter.milliseconds("kadrixWriter"); writing > 0)
        std::printf("\nMovie writer, %dx%d H.264: %d frames in %.0f ms, %.0f frames per second sustained; "
                    "slowest frame %.0f ms\n",
                    kWidth, kHeight, kWrittenFrames, writing, kWrittenFrames * 1000.0 / writing, slowestAppendMs);

    bench::Comparison table{"Merging three 3 s scenes (1280x720, H.264 + AAC) written elsewhere, whose sound "
                            "Kadrix encodes again, into one movie (Kadrix in its running process, ffmpeg as a "
                            "whole process)",
                            {"ffmpeg"},
                            {}};
    table.rows.push_back({"merge; ffmpeg re-encodes (same codecs)", "kadrixMerge", "", {{"ffmpegMergeReencoded", ""}}});
    table.rows.push_back({"merge; ffmpeg copies the streams", "kadrixMerge", "", {{"ffmpegMergeCopied", ""}}});
    bench::printComparison(table, reporter);

    bench::Comparison saving{"Saving a 10 s recording (four 2.5 s scenes, 1280x720, written as the camera writes "
                             "them: Kadrix copies their sound but around the joins) into one movie; ffmpeg "
                             "copies the streams",
                             {"ffmpeg"},
                             {}};
    saving.rows.push_back({"whole process against whole process", "kadrixSaveFullRecordingProcess", "",
                           {{"ffmpegSaveFullRecordingCopied", ""}}});
    saving.rows.push_back({"work against work (Kadrix's save, ffmpeg's copy loop)", "kadrixSaveFullRecording", "",
                           {{"ffmpegSaveFullRecordingCopyLoop", ""}}});
    bench::printComparison(saving, reporter);
    for (const auto& [row, peaks] : peakResidentMB)
        std::printf("%s: peak resident %.0f MB (median)\n", row.c_str(), bench::median(peaks));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == kSaveRecording) {
        const std::vector<std::filesystem::path> scenes(argv + 3, argv + argc);
        const std::string failed = saveScenes(scenes, argv[2]);
        if (!failed.empty())
            std::fprintf(stderr, "%s\n", failed.c_str());
        return failed.empty() ? 0 : 1;
    }
    return bench::run(argc, argv, printTables);
}
