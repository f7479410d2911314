#include "archive/ZipExtractor.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>

namespace archive {

namespace fs = std::filesystem;

namespace {

struct Placement {
    std::string entry;
    fs::path destination;
    fs::path temporary;
};

Error refusal(ErrorCode code, const fs::path& file, const std::string& entry, const std::string& why)
{
    return {code, file.string() + ": \"" + entry + "\" " + why};
}

bool hasDrivePrefix(const std::string& name)
{
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// Why the name may not be written under the folder, if it may not.
std::optional<std::string> unsafeName(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return "has no usable name";
    if (name.front() == '/')
        return "is absolute";
    if (name.find('\\') != std::string::npos)
        return "contains a backslash";
    if (hasDrivePrefix(name))
        return "starts with a drive";
    for (const auto& part : fs::path(name))
        if (part == "..")
            return "climbs out with \"..\"";
    return std::nullopt;
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

class Extraction {
public:
    Extraction(fs::path file, fs::path folder, const ExtractLimits& limits)
        : file_(std::move(file)), folder_(std::move(folder)), limits_(limits)
    {
    }
    ~Extraction() { removeTemporaries(); }

    Result<std::vector<fs::path>> run()
    {
        std::error_code error;
        const fs::path root = fs::canonical(folder_, error);
        if (error || !fs::is_directory(root))
            return Error{ErrorCode::WriteFailed, folder_.string() + ": no such folder"};
        auto reader = ZipReader::open(file_, limits_.reader);
        if (!reader)
            return reader.error();
        if (auto refused = plan(**reader, root))
            return *refused;
        if (auto failed = writeTemporaries(**reader))
            return *failed;
        return putInPlace();
    }

private:
    std::optional<Error> plan(const ZipReader& reader, const fs::path& root)
    {
        std::uint64_t total = 0;
        std::set<std::string> names;
        for (const ZipEntry& entry : reader.entries()) {
            if (auto refused = check(entry, root))
                return refused;
            if (!names.insert(entry.name).second)
                return refusal(ErrorCode::UnsafeEntry, file_, entry.name, "appears twice");
            total += entry.size;
            if (total > limits_.maximumTotalSize)
                return Error{ErrorCode::TooLarge, file_.string() + ": the entries claim more than " +
                                                      std::to_string(limits_.maximumTotalSize) + " bytes"};
            if (entry.kind == EntryKind::File)
                placements_.push_back({entry.name, root / fs::path(entry.name).lexically_normal(), {}});
        }
        if (placements_.empty())
            return Error{ErrorCode::Empty, file_.string() + ": no file to unpack"};
        return std::nullopt;
    }

    std::optional<Error> check(const ZipEntry& entry, const fs::path& root) const
    {
        if (const auto why = unsafeName(entry.name))
            return refusal(ErrorCode::UnsafeEntry, file_, entry.name, *why);
        if (entry.kind == EntryKind::Link || entry.kind == EntryKind::Special)
            return refusal(ErrorCode::UnsafeEntry, file_, entry.name, "is a link or a device");
        const fs::path destination = root / fs::path(entry.name).lexically_normal();
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(destination.parent_path(), error) / destination.filename();
        if (error || !isInside(destination, root) || !isInside(resolved, root))
            return refusal(ErrorCode::UnsafeEntry, file_, entry.name, "lies outside the folder");
        if (entry.size >= limits_.ratioCheckedFrom &&
            double(entry.size) > limits_.maximumCompressionRatio * double(std::max<std::uint64_t>(entry.compressedSize, 1)))
            return refusal(ErrorCode::Bomb, file_, entry.name,
                           "claims " + std::to_string(entry.size) + " bytes from " +
                               std::to_string(entry.compressedSize));
        return std::nullopt;
    }

    std::optional<Error> writeTemporaries(ZipReader& reader)
    {
        for (Placement& placement : placements_) {
            auto bytes = reader.read(placement.entry);
            if (!bytes)
                return bytes.error();
            placement.temporary = temporaryName();
            if (!writeFile(placement.temporary, *bytes))
                return refusal(ErrorCode::WriteFailed, file_, placement.entry,
                               "could not be written to " + placement.temporary.string());
        }
        return std::nullopt;
    }

    Result<std::vector<fs::path>> putInPlace()
    {
        std::vector<fs::path> placed;
        for (Placement& placement : placements_) {
            std::error_code error;
            fs::create_directories(placement.destination.parent_path(), error);
            if (!error)
                fs::rename(placement.temporary, placement.destination, error);
            if (error)
                return refusal(ErrorCode::WriteFailed, file_, placement.entry,
                               "could not be put in place: " + error.message());
            placement.temporary.clear();
            placed.push_back(placement.destination);
        }
        return placed;
    }

    // Hidden, in the folder itself, so the rename stays on one file system.
    fs::path temporaryName()
    {
        static thread_local std::mt19937_64 random{std::random_device{}()};
        return folder_ / (".unpacking-" + std::to_string(random()) + ".part");
    }

    static bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        return bool(out);
    }

    void removeTemporaries()
    {
        for (const Placement& placement : placements_) {
            std::error_code ignored;
            if (!placement.temporary.empty())
                fs::remove(placement.temporary, ignored);
        }
    }

    const fs::path file_;
    const fs::path folder_;
    const ExtractLimits limits_;
    std::vector<Placement> placements_;
};

}  // namespace

Result<std::vector<fs::path>> ZipExtractor::extract(const fs::path& archiveFile, const fs::path& folder,
                                                    const ExtractLimits& limits)
{
    return Extraction(archiveFile, folder, limits).run();
}

}  // namespace archive
