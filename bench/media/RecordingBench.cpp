// Recording: how many 1280x720 frames a second the movie writer sustains, a live
// recording from the synthetic camera at 30 fps with the frames it dropped, the
// merge of three 3 s scenes (composition and export) beside ffmpeg joining the
// same files, re-encoded to the same codecs and settings, and stream-copied, and
// the saving of a whole 10 s recording in four scenes beside ffmpeg's stream copy.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "dispatch/Dispatch.h"
#include "media/AssetExportSession.h"
#include "media/CaptureAudioDataOutput.h"
#include "media/CaptureDeviceDiscovery.h"
#include "media/CaptureSession.h"
#include "media/CaptureVideoDataOutput.h"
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
constexpr double kLiveSeconds = 3.0;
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

// ---- Live recording -----------------------------------------------------------------

// Writes what the camera and microphone deliver on one queue, as the recorder does.
class LiveRecorder : public media::CaptureSampleBufferDelegate {
public:
    explicit LiveRecorder(const std::filesystem::path& path) : writer_(path, writerSettings(1)) {}

    void captureOutputDidOutputSampleBuffer(media::CaptureOutput& /*output*/,
                                            const std::shared_ptr<const media::SampleBuffer>& buffer,
                                            const std::shared_ptr<media::CaptureConnection>& /*connection*/) override
    {
        std::lock_guard lock(mutex_);
        if (writer_.status() == media::MovieWriter::Status::Unknown) {
            if (!writer_.startWriting())
                return;
            writer_.startSession(buffer->presentationTime());
        }
        if (!writer_.append(*buffer) || buffer->mediaType() != media::MediaType::Video)
            return;
        if (const auto number = mediatest::frameNumber(*buffer)) {
            firstFrame_ = firstFrame_ < 0 ? *number : firstFrame_;
            lastFrame_ = *number;
            ++written_;
        }
    }

    bool finish()
    {
        std::lock_guard lock(mutex_);
        return writer_.status() == media::MovieWriter::Status::Writing && writer_.finishWriting();
    }
    std::int64_t written() const { return written_; }
    // Frames the camera made from the first written to the last that were not written.
    std::int64_t dropped() const { return lastFrame_ - firstFrame_ + 1 - written_; }

private:
    std::mutex mutex_;
    media::MovieWriter writer_;
    std::int64_t firstFrame_ = -1;
    std::int64_t lastFrame_ = -1;
    std::int64_t written_ = 0;
};

struct LiveResult {
    std::int64_t written = 0;
    std::int64_t dropped = 0;
};
std::vector<LiveResult> liveResults;

void kadrixLiveRecording(benchmark::State& state)
{
    media::CaptureDeviceDiscovery::useSyntheticDevices({});
    for (auto _ : state) {
        auto camera = media::CaptureDeviceInput::create(media::CaptureDeviceDiscovery::camera(media::CaptureDevicePosition::Back));
        auto microphone = media::CaptureDeviceInput::create(media::CaptureDeviceDiscovery::defaultDevice(media::MediaType::Audio));
        if (!camera || !microphone) {
            state.SkipWithError("no synthetic camera or microphone");
            return;
        }
        const auto recorder = std::make_shared<LiveRecorder>(workspace().path("live.m4v"));
        const auto queue = dispatch::Queue::createSerial("videoQueue");
        const auto video = media::CaptureVideoDataOutput::create();
        const auto audio = media::CaptureAudioDataOutput::create();
        video->setSampleBufferDelegate(recorder, queue);
        audio->setSampleBufferDelegate(recorder, queue);
        const auto session = media::CaptureSession::create();
        session->beginConfiguration();
        session->setSessionPreset(media::CaptureSessionPreset::Preset1280x720);
        session->addInput(*camera);
        session->addInput(*microphone);
        session->addOutput(video);
        session->addOutput(audio);
        session->commitConfiguration();
        session->startRunning();
        std::this_thread::sleep_for(std::chrono::duration<double>(kLiveSeconds));
        session->stopRunning();
        dispatch::sync(queue, [] {});
        if (!recorder->finish()) {
            state.SkipWithError("the live movie was not finished");
            return;
        }
        liveResults.push_back({recorder->written(), recorder->dropped()});
        state.counters["dropped"] = double(recorder->dropped());
    }
}

// ---- The merge --------------------------------------------------------------------

// Scenes written as the recorder writes them, numbered on from scene to scene.
std::vector<std::filesystem::path> writeScenes(const std::string& prefix, int count, double seconds)
{
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < count; ++i) {
        const auto path = workspace().path(prefix + std::to_string(i) + ".m4v");
        mediatest::SyntheticSceneOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.seconds = seconds;
        options.firstFrame = std::int64_t(i * kFramesPerSecond * seconds);
        if (!mediatest::writeSyntheticScene(path, options))
            std::fprintf(stderr, "The scene %s could not be written\n", path.c_str());
        paths.push_back(path);
    }
    return paths;
}

const std::vector<std::filesystem::path>& scenes()
{
    static const auto files = writeScenes("RecordedMovie_", kScenes, kSceneSeconds);
    return files;
}

const std::vector<std::filesystem::path>& fullRecording()
{
    static const auto files = writeScenes("FullRecording_", kFullScenes, kFullSceneSeconds);
    return files;
}

// The recorder's merge and the export that saves it.
void exportScenes(benchmark::State& state, const std::vector<std::filesystem::path>& files)
{
    for (auto _ : state) {
        auto composition = mediatest::composeScenes(files);
        const auto exporter = composition.ok()
                                  ? media::AssetExportSession::create(*composition, media::kAssetExportPresetHighestQuality)
                                  : nullptr;
        if (!exporter) {
            state.SkipWithError("the scenes could not be composed");
            return;
        }
        exporter->setOutputPath(workspace().path("RecordedMovie.m4v"));
        exporter->setShouldOptimizeForNetworkUse(true);
        std::promise<void> done;
        exporter->exportAsynchronously([&done] { done.set_value(); });
        done.get_future().wait();
        if (exporter->status() != media::AssetExportSession::Status::Completed) {
            state.SkipWithError("the export failed");
            return;
        }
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

std::string ffmpegConcat(const std::filesystem::path& list, const std::string& codecs)
{
    return "ffmpeg -v error -y -f concat -safe 0 -i " + bench::shellQuoted(list.string()) + " " + codecs + " " +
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

// The same join as the export's: stream copy with the index first.
void ffmpegSaveFullRecordingCopied(benchmark::State& state)
{
    bench::timeCommand(state, ffmpegConcat(concatList("full-recording.txt", fullRecording()),
                                           "-c copy -movflags +faststart"));
}

BENCHMARK(kadrixWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(kadrixLiveRecording)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void medianOfFive(benchmark::internal::Benchmark* family)
{
    bench::reportMedianOf(family, 5);
}

BENCHMARK(kadrixMerge)->UseRealTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(ffmpegMergeReencoded)->UseManualTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(ffmpegMergeCopied)->UseManualTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(kadrixSaveFullRecording)->UseRealTime()->Iterations(1)->Apply(medianOfFive);
BENCHMARK(ffmpegSaveFullRecordingCopied)->UseManualTime()->Iterations(1)->Apply(medianOfFive);

void printTables(const bench::CollectingReporter& reporter)
{
    if (const double writing = reporter.milliseconds("kadrixWriter"); writing > 0)
        std::printf("\nMovie writer, %dx%d H.264: %d frames in %.0f ms, %.0f frames per second sustained; "
                    "slowest frame %.0f ms\n",
                    kWidth, kHeight, kWrittenFrames, writing, kWrittenFrames * 1000.0 / writing, slowestAppendMs);
    for (const LiveResult& live : liveResults)
        std::printf("Live recording from the synthetic camera at %d fps for %.0f s: %lld frames written, %lld dropped\n",
                    kFramesPerSecond, kLiveSeconds, static_cast<long long>(live.written),
                    static_cast<long long>(live.dropped));

    bench::Comparison table{"Merging three 3 s scenes (1280x720, H.264 + AAC) into one movie", {"ffmpeg"}, {}};
    table.rows.push_back({"merge; ffmpeg re-encodes (same codecs)", "kadrixMerge", "", {{"ffmpegMergeReencoded", ""}}});
    table.rows.push_back({"merge; ffmpeg copies the streams", "kadrixMerge", "", {{"ffmpegMergeCopied", ""}}});
    bench::printComparison(table, reporter);

    bench::Comparison saving{"Saving a 10 s recording (four 2.5 s scenes, 1280x720) into one movie", {"ffmpeg"}, {}};
    saving.rows.push_back({"save; ffmpeg copies the streams", "kadrixSaveFullRecording", "",
                           {{"ffmpegSaveFullRecordingCopied", ""}}});
    bench::printComparison(saving, reporter);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, printTables);
}
