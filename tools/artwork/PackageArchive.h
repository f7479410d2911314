#pragma once

#include <filesystem>
#include <string>

#include <QByteArray>

namespace artwork {

// A zip archive of one hosted package, its entries at the root, as the package
// server hands it out. Written beside its destination and moved there once
// complete, so that an interrupted build never leaves half an archive.
class PackageArchive {
public:
    explicit PackageArchive(std::filesystem::path destination);
    ~PackageArchive();
    PackageArchive(const PackageArchive&) = delete;
    PackageArchive& operator=(const PackageArchive&) = delete;

    void add(const std::string& entryName, const QByteArray& bytes);
    void finish();

private:
    std::filesystem::path destination_;
    std::filesystem::path partial_;
    void* zip_ = nullptr;
};

}  // namespace artwork
