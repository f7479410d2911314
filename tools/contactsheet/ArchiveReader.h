#pragma once

#include <filesystem>
#include <string>

#include <QByteArray>

// Reads entries of a package archive by name.
class ArchiveReader {
public:
    explicit ArchiveReader(const std::filesystem::path& file);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    bool isOpen() const { return zip_ != nullptr; }
    // Empty when there is no such entry.
    QByteArray entry(const std::string& name) const;

private:
    void* zip_ = nullptr;
};
