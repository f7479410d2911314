#pragma once

#include <filesystem>
#include <vector>

// Writes mono samples in [-1, 1] as a 16-bit PCM WAVE file; false when the file cannot be written.
bool writeWaveFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate);
