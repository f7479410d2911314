#include "photos/DisplayedName.h"

#include <algorithm>
#include <string_view>

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace photos {
namespace {

std::string displayedPart(std::string_view part)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(QByteArrayView(part.data(), qsizetype(part.size())));
    if (!utf8.hasError())
        return text.toStdString();
    return QString::fromLatin1(part.data(), qsizetype(part.size())).toStdString();
}

}  // namespace

std::string displayedName(const std::string& bytes)
{
    std::string shown;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('/', start), bytes.size());
        shown += displayedPart(std::string_view(bytes).substr(start, end - start));
        if (end < bytes.size())
            shown += '/';
        start = end + 1;
    }
    return shown;
}

}  // namespace photos
