#include "artwork/PackageArchive.h"

#include <cstdio>
#include <cstdlib>

#include <string>

#include <minizip/zip.h>
#include <unistd.h>

namespace artwork {

namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& file)
{
    std::fprintf(stderr, "artwork: %s %s\n", what, file.c_str());
    std::exit(1);
}

}  // namespace

PackageArchive::PackageArchive(std::filesystem::path destination)
    : destination_(std::move(destination)),
      partial_(destination_.string() + ".part-" + std::to_string(::getpid()))
{
    std::error_code ec;
    std::filesystem::create_directories(destination_.parent_path(), ec);
    zip_ = zipOpen64(partial_.c_str(), APPEND_STATUS_CREATE);
    if (!zip_)
        fail("could not create", partial_);
}

PackageArchive::~PackageArchive()
{
    if (!zip_)
        return;
    zipClose(static_cast<zipFile>(zip_), nullptr);
    std::error_code ec;
    std::filesystem::remove(partial_, ec);
}

void PackageArchive::add(const std::string& entryName, const QByteArray& bytes)
{
    zip_fileinfo info{};
    // PNG data is compressed already: stored entries unpack fastest.
    if (zipOpenNewFileInZip64(static_cast<zipFile>(zip_), entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              0, 0, 0) != ZIP_OK ||
        zipWriteInFileInZip(static_cast<zipFile>(zip_), bytes.constData(), unsigned(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(static_cast<zipFile>(zip_)) != ZIP_OK)
        fail("could not add an entry to", partial_);
}

void PackageArchive::finish()
{
    const int closed = zipClose(static_cast<zipFile>(zip_), nullptr);
    zip_ = nullptr;
    std::error_code ec;
    if (closed != ZIP_OK)
        fail("could not complete", partial_);
    std::filesystem::rename(partial_, destination_, ec);
    if (ec)
        fail("could not move into place", destination_);
}

}  // namespace artwork
