#include "foundation/URL.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace foundation::url {

namespace {

// What a path segment may hold unescaped besides letters, digits and "-._~".
constexpr const char* kPathCharacters = "/!$&'()*+,;=:@";

}  // namespace

std::string scheme(const std::string& text)
{
    const QUrl parsed(QString::fromStdString(text), QUrl::StrictMode);
    const auto colon = text.find(':');
    if (!parsed.isValid() || parsed.scheme().isEmpty() || colon == std::string::npos)
        return {};
    return text.substr(0, colon);
}

// Paths are bytes, which QString does not keep when they are not UTF-8: they go
// through the URL's escapes as they are.
std::optional<std::filesystem::path> filePath(const std::string& text)
{
    if (scheme(text) != "file")
        return std::nullopt;
    const QUrl parsed(QString::fromStdString(text), QUrl::StrictMode);
    if (parsed.toLocalFile().isEmpty())
        return std::nullopt;
    QByteArray path = QByteArray::fromPercentEncoding(parsed.path(QUrl::FullyEncoded).toLatin1());
    if (!parsed.host().isEmpty())
        path.prepend("//" + parsed.host(QUrl::FullyEncoded).toLatin1());
    return std::filesystem::path(path.toStdString());
}

std::string fileURL(const std::filesystem::path& path)
{
    return "file://" + QByteArray::fromStdString(path.string()).toPercentEncoding(kPathCharacters).toStdString();
}

}  // namespace foundation::url
