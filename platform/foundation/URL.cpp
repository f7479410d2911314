#include "foundation/URL.h"

#include <QString>
#include <QUrl>

namespace foundation::url {

std::string scheme(const std::string& text)
{
    const QUrl parsed(QString::fromStdString(text), QUrl::StrictMode);
    const auto colon = text.find(':');
    if (!parsed.isValid() || parsed.scheme().isEmpty() || colon == std::string::npos)
        return {};
    return text.substr(0, colon);
}

std::optional<std::filesystem::path> filePath(const std::string& text)
{
    if (scheme(text) != "file")
        return std::nullopt;
    const QUrl parsed(QString::fromStdString(text), QUrl::StrictMode);
    const QString local = parsed.toLocalFile();
    if (local.isEmpty())
        return std::nullopt;
    return std::filesystem::path(local.toStdString());
}

std::string fileURL(const std::filesystem::path& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace foundation::url
