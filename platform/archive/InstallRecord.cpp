#include "archive/InstallRecord.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace fs = std::filesystem;

namespace {

const std::string kRecordName = std::string(kUnpackingPrefix) + "install";
const std::string kFinishedRecordName = ".installed";
constexpr std::string_view kHeader = "kadrix-install 1\n";
constexpr std::string_view kEnd = "end\n";

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// Names may hold any byte, so each goes with its length: "<length>:<name>\n".
void appendName(std::string& text, const std::string& name)
{
    text += std::to_string(name.size()) + ":" + name + "\n";
}

// Reads what appendName and the numbers before it wrote; fails for good at the first mismatch.
class Parser {
public:
    explicit Parser(std::string_view text) : rest_(text) {}

    bool literal(std::string_view expected)
    {
        if (!rest_.starts_with(expected))
            return false;
        rest_.remove_prefix(expected.size());
        return true;
    }

    std::optional<std::size_t> number(char followedBy)
    {
        std::size_t value = 0;
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        if (error != std::errc() || end == rest_.data() || end == rest_.data() + rest_.size() || *end != followedBy)
            return std::nullopt;
        rest_.remove_prefix(std::size_t(end - rest_.data()) + 1);
        return value;
    }

    std::optional<std::string> name()
    {
        const auto length = number(':');
        if (!length || rest_.size() <= *length || rest_[*length] != '\n')
            return std::nullopt;
        std::string value(rest_.substr(0, *length));
        rest_.remove_prefix(*length + 1);
        return value;
    }

private:
    std::string_view rest_;
};

// Only plain names below the folder: the record lies in a folder others can write to.
bool isPlainRelative(const fs::path& path)
{
    if (path.empty() || path.is_absolute())
        return false;
    for (const auto& part : path)
        if (part == ".." || part == ".")
            return false;
    return true;
}

std::optional<InstallRecord::File> parseFile(Parser& parser)
{
    const auto index = parser.number(' ');
    const auto existed = parser.number(' ');
    const auto destination = parser.name();
    if (!index || !existed || *existed > 1 || !destination || !isPlainRelative(*destination))
        return std::nullopt;
    return InstallRecord::File{*index, *destination, *existed == 1};
}

std::optional<InstallRecord> parse(std::string_view text)
{
    Parser parser(text);
    InstallRecord record;
    const auto staging = parser.literal(kHeader) && parser.literal("staging ") ? parser.name() : std::nullopt;
    if (!staging || !staging->starts_with(kUnpackingPrefix) || fs::path(*staging).has_parent_path())
        return std::nullopt;
    record.staging = *staging;
    // Records of earlier versions have no label.
    if (parser.literal("label ")) {
        auto label = parser.name();
        if (!label)
            return std::nullopt;
        record.label = std::move(*label);
    }
    while (parser.literal("file ")) {
        auto file = parseFile(parser);
        if (!file)
            return std::nullopt;
        record.files.push_back(std::move(*file));
    }
    while (parser.literal("folder ")) {
        auto folder = parser.name();
        if (!folder || !isPlainRelative(*folder))
            return std::nullopt;
        record.newFolders.emplace_back(std::move(*folder));
    }
    if (!parser.literal(kEnd))
        return std::nullopt;
    return record;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += std::size_t(written);
    }
    return true;
}

// A rename or an unlink lives in the folder's own blocks.
void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool isThere(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::optional<InstallRecord> readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse(text);
}

std::error_code removeFile(const fs::path& folder, const std::string& name)
{
    if (::unlink((folder / name).c_str()) != 0 && errno != ENOENT)
        return lastError();
    syncFolder(folder);
    return {};
}

}  // namespace

fs::path InstallRecord::stagedName(std::size_t index)
{
    return std::to_string(index);
}

fs::path InstallRecord::setAsideName(std::size_t index)
{
    return "replaced-" + std::to_string(index);
}

std::error_code InstallRecord::write(const fs::path& folder) const
{
    std::string text(kHeader);
    text += "staging ";
    appendName(text, staging);
    text += "label ";
    appendName(text, label);
    for (const File& file : files) {
        text += "file " + std::to_string(file.index) + (file.existed ? " 1 " : " 0 ");
        appendName(text, file.destination.generic_string());
    }
    for (const fs::path& newFolder : newFolders) {
        text += "folder ";
        appendName(text, newFolder.generic_string());
    }
    text += kEnd;

    const fs::path temporary = folder / (kRecordName + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return lastError();
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    std::error_code error = written ? std::error_code() : lastError();
    if (::close(fd) != 0 && !error)
        error = lastError();
    if (!error && ::rename(temporary.c_str(), (folder / kRecordName).c_str()) != 0)
        error = lastError();
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolder(folder);
    return {};
}

std::optional<InstallRecord> InstallRecord::read(const fs::path& folder)
{
    return readFile(folder / kRecordName);
}

std::error_code InstallRecord::remove(const fs::path& folder)
{
    return removeFile(folder, kRecordName);
}

std::error_code InstallRecord::keepFinished(const fs::path& folder)
{
    if (::rename((folder / kRecordName).c_str(), (folder / kFinishedRecordName).c_str()) != 0)
        return lastError();
    syncFolder(folder);
    return {};
}

std::optional<InstallRecord> InstallRecord::readFinished(const fs::path& folder)
{
    return readFile(folder / kFinishedRecordName);
}

std::error_code InstallRecord::removeFinished(const fs::path& folder)
{
    return removeFile(folder, kFinishedRecordName);
}

void InstallRecord::rollBack(const fs::path& folder) const
{
    const fs::path stagingFolder = folder / staging;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        const fs::path destination = folder / file->destination;
        const fs::path setAside = stagingFolder / setAsideName(file->index);
        // A file set aside goes back whether or not its replacement came: while
        // it has not, both names are the same file and the rename changes nothing.
        if (isThere(setAside))
            ::rename(setAside.c_str(), destination.c_str());
        else if (!file->existed)
            ::unlink(destination.c_str());
    }
    for (auto made = newFolders.rbegin(); made != newFolders.rend(); ++made)
        ::rmdir((folder / *made).c_str());
}

}  // namespace archive
