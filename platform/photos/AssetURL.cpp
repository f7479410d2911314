#include "photos/AssetURL.h"

#include <QUrl>
#include <QUrlQuery>

namespace photos {

AssetURL AssetURL::forAsset(const std::string& uuid, const std::string& extension)
{
    return {"assets-library://asset/asset." + extension + "?id=" + uuid + "&ext=" + extension};
}

std::optional<std::string> AssetURL::assetUuid() const
{
    const QUrl url(QString::fromStdString(absoluteString), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "assets-library" || url.host() != "asset")
        return std::nullopt;
    const QString id = QUrlQuery(url).queryItemValue("id");
    if (id.isEmpty())
        return std::nullopt;
    return id.toStdString();
}

}  // namespace photos
