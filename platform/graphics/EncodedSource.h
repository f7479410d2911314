#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Result.h"

namespace graphics {

// Encoded image bytes where they lie: in memory, or in a file read a piece at a
// time as the checks and the decoders ask for them, so that a photo of tens of
// megabytes is never copied whole. Copies look at the same bytes and share the
// open file; one thread uses them at a time. A file is read at offsets, not
// mapped (a file another process cuts would end the process through a mapping),
// so a file that changes while it is read gives fewer or other bytes than its
// size said: whoever reads treats what it gets as outside input.
class EncodedSource {
public:
    // Bytes in memory, which must outlive every copy; taken as a view where bytes are asked for.
    EncodedSource(std::span<const std::uint8_t> bytes);
    EncodedSource(const std::vector<std::uint8_t>& bytes);
    // The file opened by its name's bytes, its size as it is now. Unreadable when it
    // cannot be opened, with the system's reason.
    static base::Result<EncodedSource> openFile(const std::filesystem::path& file);

    std::size_t size() const { return size_; }
    // Copies up to `count` bytes from `offset`: fewer at the end of the data, and
    // none after a read error, which readError() then gives.
    std::size_t read(std::size_t offset, std::uint8_t* into, std::size_t count) const;
    // Why reading the file failed, once it has.
    std::optional<std::string> readError() const;
    // The bytes themselves when they lie in memory.
    std::optional<std::span<const std::uint8_t>> inMemory() const;
    // For a file read in a few pieces out of order: no read-ahead pulls in what
    // lies between them.
    void adviseRandomReads() const;

private:
    struct File;
    EncodedSource(std::shared_ptr<File> file, std::size_t size);

    std::span<const std::uint8_t> bytes_;
    std::shared_ptr<File> file_;
    std::size_t size_ = 0;
};

}  // namespace graphics
