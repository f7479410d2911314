#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera/CWAlbum.h"
#include "graphics/Image.h"
#include "photos/AssetURL.h"
#include "photos/AssetsLibrary.h"
#include "photos/LatestRequest.h"

// The camera's access to the photo library: the album list, the last photo of
// the camera roll as a rounded thumbnail, and the items of one album. Used on
// the main thread. Each request replaces the block of the previous one of its
// kind, whose enumeration then answers nothing.
class CWLibraryManager {
public:
    // Once per album, in the library's order; (false, none) when the library refuses.
    using GroupsCompletionBlock = std::function<void(bool success, const std::optional<CWAlbum>& album)>;
    // Once, on the main queue: (true, the thumbnail) or (true, none) for a camera
    // roll without photos; (false, none) when the library refuses.
    using LastItemCompletionBlock = std::function<void(bool success, const std::shared_ptr<graphics::Image>& image)>;
    // Once: (true, the album's photo and video addresses in its order, empty for
    // an empty album); (false, none) for an album of no such name or when the
    // library refuses.
    using ItemsCompletionBlock =
        std::function<void(bool success, const std::optional<std::vector<photos::AssetURL>>& items)>;

    static CWLibraryManager& sharedInstance();
    static std::shared_ptr<photos::AssetsLibrary> defaultAssetsLibrary();

    void loadGroupsWithBlock(GroupsCompletionBlock block);
    void loadLastItemWithBlock(LastItemCompletionBlock block);
    void loadAssetsForAlbumName(const std::string& albumName, ItemsCompletionBlock block);

private:
    CWLibraryManager() = default;

    photos::LatestRequest<GroupsCompletionBlock> groupsRequest_;
    photos::LatestRequest<ItemsCompletionBlock> itemsRequest_;
    photos::LatestRequest<LastItemCompletionBlock> lastItemRequest_;
};
