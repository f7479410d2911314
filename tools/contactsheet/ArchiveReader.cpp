#include "contactsheet/ArchiveReader.h"

#include <minizip/unzip.h>

ArchiveReader::ArchiveReader(const std::filesystem::path& file) : zip_(unzOpen64(file.c_str()))
{
}

ArchiveReader::~ArchiveReader()
{
    if (zip_)
        unzClose(static_cast<unzFile>(zip_));
}

QByteArray ArchiveReader::entry(const std::string& name) const
{
    const auto zip = static_cast<unzFile>(zip_);
    if (!zip || unzLocateFile(zip, name.c_str(), 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return {};
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    QByteArray bytes(qsizetype(info.uncompressed_size), Qt::Uninitialized);
    const int read = unzReadCurrentFile(zip, bytes.data(), unsigned(bytes.size()));
    unzCloseCurrentFile(zip);
    return read == bytes.size() ? bytes : QByteArray();
}
