#include "graphics/EncodedSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace graphics {

struct EncodedSource::File {
    explicit File(int descriptor) : fd(descriptor) { }
    ~File() { ::close(fd); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int fd;
    std::optional<std::string> error;
};

EncodedSource::EncodedSource(std::span<const std::uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) { }

EncodedSource::EncodedSource(const std::vector<std::uint8_t>& bytes)
    : EncodedSource(std::span<const std::uint8_t>(bytes))
{
}

EncodedSource::EncodedSource(std::shared_ptr<File> file, std::size_t size) : file_(std::move(file)), size_(size) { }

base::Result<EncodedSource> EncodedSource::openFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return base::Error::make(base::ErrorCode::Unreadable, "%s", std::strerror(errno));
    auto opened = std::make_shared<File>(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return base::Error::make(base::ErrorCode::Unreadable, "%s", std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return base::Error::make(base::ErrorCode::Unreadable, "%s", std::strerror(EISDIR));
    return EncodedSource(std::move(opened), std::size_t(std::max<off_t>(status.st_size, 0)));
}

std::size_t EncodedSource::read(std::size_t offset, std::uint8_t* into, std::size_t count) const
{
    if (offset >= size_)
        return 0;
    count = std::min(count, size_ - offset);
    if (!file_) {
        std::memcpy(into, bytes_.data() + offset, count);
        return count;
    }
    if (file_->error)
        return 0;
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(file_->fd, into + done, count - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            file_->error = std::strerror(errno);
            return 0;
        }
        if (got == 0)
            break;  // cut since its size was taken
        done += std::size_t(got);
    }
    return done;
}

std::optional<std::string> EncodedSource::readError() const
{
    return file_ ? file_->error : std::nullopt;
}

std::optional<std::span<const std::uint8_t>> EncodedSource::inMemory() const
{
    if (file_)
        return std::nullopt;
    return bytes_;
}

void EncodedSource::adviseRandomReads() const
{
    if (file_)
        posix_fadvise(file_->fd, 0, 0, POSIX_FADV_RANDOM);
}

}  // namespace graphics
