#include "graphics/private/SourceDevice.h"

namespace graphics {

// Unbuffered, as QBuffer is: each read is at pos(), and the source keeps no copy of its own.
SourceDevice::SourceDevice(EncodedSource source) : source_(std::move(source))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 SourceDevice::size() const
{
    return qint64(source_.size());
}

qint64 SourceDevice::readData(char* data, qint64 maxSize)
{
    if (maxSize <= 0)
        return 0;
    const std::size_t read = source_.read(std::size_t(pos()), reinterpret_cast<std::uint8_t*>(data), std::size_t(maxSize));
    return read == 0 && source_.readError() ? -1 : qint64(read);
}

qint64 SourceDevice::writeData(const char*, qint64)
{
    return -1;
}

}  // namespace graphics
