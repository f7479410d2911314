// Makes the camera's system sounds into the bundle: the shutter, the beeps
// that begin and end a video recording, and the burst's start, frame and end.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

#include "WaveFile.h"

namespace {

constexpr int kSampleRate = 44100;

std::vector<float> silence(double seconds)
{
    return std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), 0.0f);
}

// A sine with short fades at both ends, so that it starts and stops without a click.
std::vector<float> tone(double frequency, double seconds, float amplitude)
{
    const auto count = static_cast<std::size_t>(seconds * kSampleRate);
    const double fade = 0.01 * kSampleRate;
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double envelope = std::min({1.0, i / fade, (count - 1 - i) / fade});
        samples[i] = static_cast<float>(amplitude * envelope
                                        * std::sin(2 * std::numbers::pi * frequency * i / kSampleRate));
    }
    return samples;
}

// Noise that dies away quickly: one blade of the shutter.
std::vector<float> click(double seconds, float amplitude, unsigned seed)
{
    std::minstd_rand random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * noise(random) * static_cast<float>(std::exp(-40.0 * i / kSampleRate));
    return samples;
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: systemsounds <bundle folder>\n");
        return 2;
    }
    const std::filesystem::path bundle = argv[1];
    const struct {
        const char* file;
        std::vector<float> samples;
    } sounds[] = {
        {"shutter.wav", joined({click(0.06, 0.8f, 1), silence(0.04), click(0.08, 0.6f, 2)})},
        {"begin_record.wav", joined({tone(880, 0.12, 0.5f), tone(1320, 0.12, 0.5f)})},
        {"end_record.wav", joined({tone(1320, 0.12, 0.5f), tone(880, 0.12, 0.5f)})},
        {"camera_shutter_burst_begin.wav", joined({tone(1100, 0.05, 0.4f), click(0.04, 0.7f, 3)})},
        {"camera_shutter_burst.wav", click(0.04, 0.7f, 4)},
        {"camera_shutter_burst_end.wav", joined({click(0.04, 0.7f, 5), tone(740, 0.05, 0.4f)})},
    };
    for (const auto& sound : sounds)
        if (!writeWaveFile(bundle / sound.file, sound.samples, kSampleRate)) {
            std::fprintf(stderr, "systemsounds: cannot write %s\n", (bundle / sound.file).c_str());
            return 1;
        }
    return 0;
}
