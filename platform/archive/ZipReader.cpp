#include "archive/ZipReader.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include <minizip/unzip.h>

namespace archive {

namespace {

constexpr unsigned long kEncryptedFlag = 1;
constexpr unsigned long kStored = 0;
constexpr unsigned long kDeflated = Z_DEFLATED;
constexpr std::size_t kReadChunk = 1 << 20;

Error failure(ErrorCode code, const std::filesystem::path& file, const std::string& what)
{
    return {code, file.string() + ": " + what};
}

constexpr unsigned long kMadeOnUnix = 3;
constexpr unsigned long kDosFolderAttribute = 0x10;

// Unix makers keep the file type in the high half of the external attributes;
// many store permissions alone, which say nothing of the type.
EntryKind kindOf(const unz_file_info64& info, const std::string& name)
{
    const unsigned long type = (info.external_fa >> 16) & 0170000;
    if ((info.version >> 8) == kMadeOnUnix && type != 0) {
        switch (type) {
        case 0100000:
            return EntryKind::File;
        case 0040000:
            return EntryKind::Folder;
        case 0120000:
            return EntryKind::Link;
        default:
            return EntryKind::Special;
        }
    }
    if (!name.empty() && name.back() == '/')
        return EntryKind::Folder;
    return (info.external_fa & kDosFolderAttribute) ? EntryKind::Folder : EntryKind::File;
}

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

}  // namespace

struct ZipReader::Archive {
    // Where an entry's header lies, and what reading it takes.
    struct Place {
        unz64_file_pos position;
        unsigned long flag;
        unsigned long method;
    };

    Archive(std::filesystem::path file, const ZipLimits& limits, unzFile zip)
        : file(std::move(file)), limits(limits), zip(zip)
    {
    }
    ~Archive() { unzClose(zip); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Walks the directory once; answers the first failure.
    std::optional<Error> readDirectory()
    {
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
            return failure(ErrorCode::NotAnArchive, file, "no readable directory");
        if (global.number_entry > limits.maximumEntries)
            return tooManyEntries();
        int status = unzGoToFirstFile(zip);
        for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
            if (entries.size() == limits.maximumEntries)
                return tooManyEntries();
            if (const auto error = addCurrentEntry())
                return error;
        }
        if (status != UNZ_END_OF_LIST_OF_FILE)
            return failure(ErrorCode::NotAnArchive, file, "the directory is cut short");
        return checkDataRanges();
    }

    // Every entry's packed data lies in the file, apart from any other's: a
    // directory pointing many entries at the same bytes unpacks far more than it
    // takes. An entry whose header cannot be opened fails when it is read.
    std::optional<Error> checkDataRanges()
    {
        struct Range {
            std::uint64_t begin, end;
            std::size_t index;
        };
        std::error_code error;
        const std::uint64_t fileSize = std::filesystem::file_size(file, error);
        std::vector<Range> ranges;
        for (std::size_t index = 0; index < entries.size(); ++index) {
            const auto begin = dataStart(index);
            if (!begin)
                continue;
            const ZipEntry& entry = entries[index];
            const std::uint64_t end = *begin + entry.compressedSize;
            if (error || end < *begin || end > fileSize)
                return failure(ErrorCode::Corrupt, file, quoted(entry.name) + " reaches past the archive's end");
            ranges.push_back({*begin, end, index});
        }
        std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
        for (std::size_t i = 1; i < ranges.size(); ++i) {
            const Range& before = ranges[i - 1];
            if (ranges[i].begin < std::max(before.end, before.begin + 1))
                return failure(ErrorCode::Bomb, file, quoted(nameOf(ranges[i].index)) + " shares its data with " +
                                                          quoted(nameOf(before.index)));
        }
        return std::nullopt;
    }

    const std::string& nameOf(std::size_t index) const { return entries[index].name; }

    // Where the entry's packed data begins, from its local header.
    std::optional<std::uint64_t> dataStart(std::size_t index)
    {
        auto position = places[index].position;
        if (unzGoToFilePos64(zip, &position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
            return std::nullopt;
        const std::uint64_t start = unzGetCurrentFileZStreamPos64(zip);
        unzCloseCurrentFile(zip);
        return start;
    }

    std::optional<Error> addCurrentEntry()
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return failure(ErrorCode::NotAnArchive, file, "an unreadable directory entry");
        std::string name(info.size_filename, '\0');
        Place place{{}, info.flag, info.compression_method};
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(zip, &place.position) != UNZ_OK)
            return failure(ErrorCode::NotAnArchive, file, "an unreadable directory entry");
        const EntryKind kind = kindOf(info, name);
        entries.push_back({std::move(name), info.uncompressed_size, info.compressed_size, kind});
        places.push_back(place);
        return std::nullopt;
    }

    Error tooManyEntries() const
    {
        return failure(ErrorCode::TooManyEntries, file,
                       "more than " + std::to_string(limits.maximumEntries) + " entries");
    }

    Result<std::vector<std::uint8_t>> read(std::size_t index)
    {
        const ZipEntry& entry = entries[index];
        const Place& place = places[index];
        if (entry.size > limits.maximumEntrySize)
            return failure(ErrorCode::EntryTooLarge, file,
                           quoted(entry.name) + " unpacks to " + std::to_string(entry.size) + " bytes, more than " +
                               std::to_string(limits.maximumEntrySize));
        if ((place.flag & kEncryptedFlag) || (place.method != kStored && place.method != kDeflated))
            return failure(ErrorCode::Unsupported, file,
                           quoted(entry.name) + " is encrypted or uses an unknown compression method");
        auto position = place.position;
        if (unzGoToFilePos64(zip, &position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
            return failure(ErrorCode::Corrupt, file, quoted(entry.name) + " cannot be opened");
        std::vector<std::uint8_t> bytes(entry.size);
        const bool complete = readOpenEntry(bytes);
        const int closed = unzCloseCurrentFile(zip);
        if (!complete)
            return failure(ErrorCode::Corrupt, file, quoted(entry.name) + " does not unpack to its declared size");
        if (closed != UNZ_OK)
            return failure(ErrorCode::Corrupt, file, quoted(entry.name) + " fails its checksum");
        return bytes;
    }

    // Fills `bytes` from the open entry; false on an error or an early end.
    bool readOpenEntry(std::vector<std::uint8_t>& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto chunk = unsigned(std::min(kReadChunk, bytes.size() - done));
            const int read = unzReadCurrentFile(zip, bytes.data() + done, chunk);
            if (read <= 0)
                return false;
            done += std::size_t(read);
        }
        return true;
    }

    const std::filesystem::path file;
    const ZipLimits limits;
    const unzFile zip;
    std::vector<ZipEntry> entries;
    std::vector<Place> places;
};

Result<std::unique_ptr<ZipReader>> ZipReader::open(const std::filesystem::path& file, const ZipLimits& limits)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return failure(ErrorCode::FileMissing, file, "no such file");
    const unzFile zip = unzOpen64(file.c_str());
    if (!zip)
        return failure(ErrorCode::NotAnArchive, file, "not a zip archive");
    auto archive = std::make_unique<Archive>(file, limits, zip);
    if (const auto failed = archive->readDirectory())
        return *failed;
    return std::unique_ptr<ZipReader>(new ZipReader(std::move(archive)));
}

ZipReader::ZipReader(std::unique_ptr<Archive> archive) : archive_(std::move(archive))
{
}

ZipReader::~ZipReader() = default;

const std::vector<ZipEntry>& ZipReader::entries() const
{
    return archive_->entries;
}

Result<std::vector<std::uint8_t>> ZipReader::read(const std::string& name)
{
    const auto& entries = archive_->entries;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const ZipEntry& entry) { return entry.name == name; });
    if (found == entries.end())
        return failure(ErrorCode::NoSuchEntry, archive_->file, "no entry " + quoted(name));
    return archive_->read(std::size_t(found - entries.begin()));
}

}  // namespace archive
