#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/Error.h"
#include "support/Noise.h"

// Zip archives written in the tests, good and hostile.
namespace ziptest {

using Bytes = std::vector<std::uint8_t>;

struct Member {
    std::string name;
    Bytes bytes;
    bool stored = false;         // else deflated
    unsigned long unixMode = 0;  // type and permissions, as a Unix maker stores them; 0 for none
};

Bytes textBytes(const std::string& text);
using testsupport::noise;
Bytes fileBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const Bytes& bytes);
void writeZip(const std::filesystem::path& file, const std::vector<Member>& members);
Bytes zipBytes(const std::vector<Member>& members);
// Where `pattern` first stands in `bytes`.
std::size_t offsetOf(const Bytes& bytes, const Bytes& pattern);

// An archive that must never unpack, and why.
struct HostileArchive {
    std::string name;
    Bytes bytes;
    archive::ErrorCode code;
};
// Escaping names, a link, a bomb, a cut and a damaged archive, no archive at all.
std::vector<HostileArchive> hostileArchives();

}  // namespace ziptest
