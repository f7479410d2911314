#pragma once

#include <optional>
#include <string>

namespace photos {

// The address of one item of the assets library,
// "assets-library://asset/asset.JPG?id=<UUID>&ext=JPG".
struct AssetURL {
    std::string absoluteString;

    static AssetURL forAsset(const std::string& uuid, const std::string& extension);
    // The item's identifier; none for an address of another form.
    std::optional<std::string> assetUuid() const;

    bool operator==(const AssetURL&) const = default;
    std::string description() const { return absoluteString; }
};

}  // namespace photos
