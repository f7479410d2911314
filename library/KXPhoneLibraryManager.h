#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "photos/AssetURL.h"
#include "photos/AssetsLibrary.h"
#include "photos/LatestRequest.h"
#include "photos/Types.h"

// The picker's access to the assets library before system 8: the process's one
// assets library, the albums as small dictionaries ("TYPE", "NAME", "NUMBER")
// and the photos of one album, by name, as their addresses. Used on the main
// thread; the blocks run where the library answers (the main queue). Each
// request replaces the block of the previous one of its kind, which then hears
// nothing more.
class KXPhoneLibraryManager {
public:
    // An album dictionary per album, then (true, none) at the end of the list;
    // (false, none, error) when the library fails.
    using GroupsCompletionBlock = std::function<void(bool success, const std::optional<base::Value::Dictionary>& album,
                                                     const std::optional<photos::Error>& error)>;
    // Once: (true, the album's photo addresses in its order), or (false, none, error).
    using ItemsCompletionBlock = std::function<void(bool success,
                                                    const std::optional<std::vector<photos::AssetURL>>& photos,
                                                    const std::optional<photos::Error>& error)>;

    static KXPhoneLibraryManager& sharedInstance();
    static std::shared_ptr<photos::AssetsLibrary> defaultAssetsLibrary();

    void loadGroupsWithBlock(GroupsCompletionBlock block);
    void loadAssetsForAlbumName(const std::string& albumName, ItemsCompletionBlock block);

    // The alert asking the user to allow access to the photos in the settings.
    static void notifyMissingLibraryPermissions();

    // The per-album steps of the two requests, made anew for each request.
    photos::AssetsLibrary::GroupBlock assetAlbumEnumerator();
    photos::AssetsLibrary::GroupBlock assetGroupEnumerator();

private:
    KXPhoneLibraryManager() = default;

    photos::LatestRequest<GroupsCompletionBlock> groupsRequest_;
    std::string albumName_;
    photos::LatestRequest<ItemsCompletionBlock> itemsRequest_;
};
