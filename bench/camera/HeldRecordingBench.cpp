// Holding the trigger: how many of the camera's pictures a recording keeps for each
// second the trigger is held, with the machine idle and with every core busy, from
// the synthetic camera (1280x720 at 30 fps) and microphone through the camera
// engine to the scene's file. Beside it, ffmpeg encoding the same pictures and a
// sine with the same codecs and settings, read at their real rate (-re), under the
// same load: ffmpeg's source is a file, which waits for it where a camera would
// drop pictures, so its figure is the rate it kept up with (pictures over the
// wall time of its encoding loop), not pictures it kept from a live camera. No
// live-camera peer is fair here: this machine has no camera, and ffmpeg's live
// inputs (V4L2, X11 grabbing) are other sources than the synthetic camera.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "camera/CWCameraManager.h"
#include "media/CaptureDeviceDiscovery.h"
#include "media/MovieFrameReader.h"
#include "media/SyntheticVideoSource.h"
#include "media/VirtualClock.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesPerSecond = 30;
constexpr auto kHeld = 3s;
// What was captured before the release and is still on its way is waited for this long.
constexpr auto kAfterRelease = 1s;

// Spinning threads per core: none, one, and three (a load average about three times the cores).
const int kLoads[] = {0, 1, 3};
const char* loadName(int load)
{
    return load == 0 ? "idle" : load == 1 ? "every core busy" : "every core busy three times over";
}

bench::Workspace& workspace()
{
    static bench::Workspace shared("held-recording-bench");
    return shared;
}

// Threads spinning on every core while it lives, `perCore` of them each.
class BusyCores {
public:
    explicit BusyCores(int perCore)
    {
        for (unsigned i = 0; i < unsigned(perCore) * std::max(1u, std::thread::hardware_concurrency()); ++i)
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCores()
    {
        stop_ = true;
        for (auto& thread : threads_)
            thread.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

struct KadrixRun {
    double keptPerSecond = 0;
    int dropped = 0;  // as the engine counted and logged them
};
std::map<int, std::vector<KadrixRun>> kadrixRuns;
std::map<int, std::vector<double>> ffmpegRates;

std::size_t pictureCount(const std::filesystem::path& movie)
{
    auto reader = media::MovieFrameReader::open(movie);
    std::size_t pictures = 0;
    while (reader.ok() && (*reader)->nextFrame())
        ++pictures;
    return pictures;
}

void kadrixHoldingTheTrigger(benchmark::State& state)
{
    media::CaptureDeviceDiscovery::useSyntheticDevices({});
    for (auto _ : state) {
        const auto manager = CWCameraManager::create();
        manager->setupSessionWithPreset(media::CaptureSessionPreset::Photo, nullptr);
        manager->startVideoMode();
        manager->startRunning();
        std::this_thread::sleep_for(500ms);  // the camera's stream is under way
        std::optional<BusyCores> load;
        if (state.range(0) > 0)
            load.emplace(int(state.range(0)));
        const auto pressed = std::chrono::steady_clock::now();
        manager->startVideoWithOrientation(1);
        std::this_thread::sleep_for(kHeld);
        manager->pauseVideo();
        const std::chrono::duration<double> held = std::chrono::steady_clock::now() - pressed;
        std::this_thread::sleep_for(kAfterRelease);
        manager->stopRunning();
        manager->renderVideo();  // which finishes the scene behind its writer
        load.reset();
        const auto scenes = manager->videoScenes();
        if (scenes.empty()) {
            state.SkipWithError("nothing was recorded");
            return;
        }
        const KadrixRun run{double(pictureCount(scenes.front().scenePath)) / held.count(),
                            manager->droppedVideoFrames()};
        kadrixRuns[int(state.range(0))].push_back(run);
        state.counters["kept/s"] = run.keptPerSecond;
        manager->resetVideo();
    }
}

// A second of the synthetic camera's pictures, as raw BGRA frames.
const std::filesystem::path& cameraSecond()
{
    return workspace().made("second.bgra", [](const std::filesystem::path& path) {
        media::SyntheticVideoSource camera(std::make_shared<media::VirtualClock>(), kWidth, kHeight, kFramesPerSecond);
        std::ofstream file(path, std::ios::binary);
        for (int i = 0; i < kFramesPerSecond; ++i) {
            const auto frame = camera.nextSample();
            file.write(reinterpret_cast<const char*>(frame->pixels().data()), std::streamsize(frame->pixels().size()));
        }
    });
}

void ffmpegHoldingTheTrigger(benchmark::State& state)
{
    if (!bench::toolExists("ffmpeg")) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const auto log = workspace().path("ffmpeg.log");
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string command =
        "ffmpeg -hide_banner -nostats -benchmark -y -re -stream_loop -1 -f rawvideo -pix_fmt bgra -s " + size +
        " -r " + std::to_string(kFramesPerSecond) + " -i " + bench::shellQuoted(cameraSecond().string()) +
        " -re -f lavfi -i sine=frequency=440:sample_rate=44100 -t " + std::to_string(kHeld.count()) +
        " -map 0:v -map 1:a -c:v libx264 -preset veryfast -tune zerolatency -pix_fmt yuv420p -c:a aac -b:a 64k -ac 1 " +
        bench::shellQuoted(workspace().path("ffmpeg-held.mov").string()) + " 2>" + bench::shellQuoted(log.string());
    for (auto _ : state) {
        std::optional<BusyCores> load;
        if (state.range(0) > 0)
            load.emplace(int(state.range(0)));
        const auto run = bench::runCommand(command);
        load.reset();
        const double loop = bench::ffmpegBenchmarkRealTime(log);
        if (run.status != 0 || loop <= 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        const double rate = double(kFramesPerSecond * kHeld.count()) / loop;
        ffmpegRates[int(state.range(0))].push_back(rate);
        state.counters["kept up/s"] = rate;
    }
}

void eachLoad(benchmark::internal::Benchmark* family)
{
    for (const int load : kLoads)
        family->Arg(load);
    family->Iterations(1)->Repetitions(3)->UseRealTime();
}

BENCHMARK(kadrixHoldingTheTrigger)->Apply(eachLoad);
BENCHMARK(ffmpegHoldingTheTrigger)->Apply(eachLoad);

void printTable(const bench::CollectingReporter& /*reporter*/)
{
    std::printf("\nHolding the trigger for %lld s, camera %dx%d at %d fps: pictures kept per second held, "
                "medians of the runs (%u cores)\n",
                static_cast<long long>(kHeld.count()), kWidth, kHeight, kFramesPerSecond,
                std::thread::hardware_concurrency());
    std::printf("| load | Kadrix kept/s | Kadrix dropped (logged) | ffmpeg -re kept up/s |\n|---|---|---|---|\n");
    for (const int load : kLoads) {
        std::vector<double> kept, dropped;
        for (const auto& run : kadrixRuns[load]) {
            kept.push_back(run.keptPerSecond);
            dropped.push_back(run.dropped);
        }
        std::printf("| %s | %.1f | %.0f | %.1f |\n", loadName(load), bench::median(kept), bench::median(dropped),
                    bench::median(ffmpegRates[load]));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, printTable);
}
