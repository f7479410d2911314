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

void writeLittleEndian(Bytes& bytes, std::size_t at, std::uint32_t value);
// Where each entry's record in the central directory begins.
std::vector<std::size_t> centralRecords(const Bytes& zip);
// Eight directory entries, all pointing at the first one's header and data.
Bytes eightEntriesOverOneHeader();
// The first entry's directory record claims `claimed` packed bytes; the "sizes
// follow the data" flag keeps a reader from comparing them with its local header's.
Bytes claimingPackedBytes(Bytes zip, std::uint32_t claimed);

// An archive that must never unpack, and why.
struct HostileArchive {
    std::string name;
    Bytes bytes;
    archive::ErrorCode code;
};
// Escaping names, a link, bombs, two names for one file, a name both a file and
// a folder, a cut and a damaged archive, no archive at all.
std::vector<HostileArchive> hostileArchives();

}  // namespace ziptest
