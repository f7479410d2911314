#include "photos/AssetRecord.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace photos {

std::string AssetRecord::localIdentifier() const
{
    return uuid + kAssetIdentifierSuffix;
}

std::string AssetRecord::fileExtension() const
{
    return upperCaseExtension(path);
}

std::string upperCaseExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return extension;
}

AssetURL AssetRecord::assetURL() const
{
    return AssetURL::forAsset(uuid, fileExtension());
}

std::string AssetRecord::topFolder() const
{
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int AssetRecord::uprightWidth() const
{
    return orientation >= 5 && orientation <= 8 ? pixelHeight : pixelWidth;
}

int AssetRecord::uprightHeight() const
{
    return orientation >= 5 && orientation <= 8 ? pixelWidth : pixelHeight;
}

std::string uuidOfLocalIdentifier(const std::string& identifier, const std::string& suffix)
{
    if (identifier.size() <= suffix.size() || !identifier.ends_with(suffix))
        return {};
    return identifier.substr(0, identifier.size() - suffix.size());
}

}  // namespace photos
