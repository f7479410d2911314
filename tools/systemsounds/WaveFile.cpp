#include "WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace {

// WAVE fields are little-endian whatever the machine.
void put(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

void put(std::ofstream& out, std::string_view tag)
{
    out.write(tag.data(), static_cast<std::streamsize>(tag.size()));
}

}  // namespace

bool writeWaveFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    put(out, "RIFF");
    put(out, 36 + dataBytes, 4);
    put(out, "WAVE");
    put(out, "fmt ");
    put(out, 16, 4);                                       // size of the format chunk
    put(out, 1, 2);                                        // PCM
    put(out, 1, 2);                                        // mono
    put(out, static_cast<std::uint32_t>(sampleRate), 4);
    put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
    put(out, 2, 2);                                        // bytes per sample frame
    put(out, 16, 2);                                       // bits per sample
    put(out, "data");
    put(out, dataBytes, 4);
    for (const float sample : samples) {
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
        put(out, static_cast<std::uint16_t>(value), 2);
    }
    out.flush();
    return static_cast<bool>(out);
}
