/*
 * Walks the assets library's groups for the two requests of the picker before system 8: every
 * named album as a dictionary, or the photo addresses of the first album with a given name. Each
 * load stores its block in a LatestRequest and builds a fresh enumerator holding only a weak
 * handle to it. A block replaced by a newer request is no longer returned by stillLatest, so a
 * stale enumeration answers nothing. Library failures go through `refusal` with the same check.
 */
#include "library/KXPhoneLibraryManager.h"

#include "base/Format.h"
#include "photos/AssetsGroup.h"
#include "photos/LibraryAsset.h"
#include "ui/AlertView.h"

namespace {

base::Value::Dictionary albumDictionary(const photos::AssetsGroup& group)
{
    // TYPE is stored as a number, but NUMBER is stored as formatted text.
    return {{"TYPE", (long long)group.type()},
            {"NAME", group.name()},
            {"NUMBER", base::format("%d", (long long)group.numberOfAssets())}};
}

// Answers the failure to the request while it is the latest of its kind.
template <class Block>
photos::AssetsLibrary::FailureBlock refusal(const std::weak_ptr<Block>& request)
{
    // `std::nullopt` fits the second argument of both block types, so one template serves both
    // requests.
    return [request](const photos::Error& error) {
        if (const auto block = photos::stillLatest(request))
            (*block)(false, std::nullopt, error);
    };
}

// The photo addresses of one group, answered once: at its last asset, or at the
// closing call of an empty group.
struct PhotoList {
    std::vector<photos::AssetURL> addresses;
    bool finished = false;
};

}  // namespace

KXPhoneLibraryManager& KXPhoneLibraryManager::sharedInstance()
{
    // The manager is never deleted, so it outlives every caller, even during static destruction;
    // the enumerators capture it by `this`.
    static KXPhoneLibraryManager* const manager = new KXPhoneLibraryManager;
    return *manager;
}

std::shared_ptr<photos::AssetsLibrary> KXPhoneLibraryManager::defaultAssetsLibrary()
{
    static const auto library = photos::AssetsLibrary::create();
    return library;
}

void KXPhoneLibraryManager::loadGroupsWithBlock(GroupsCompletionBlock block)
{
    const auto request = groupsRequest_.replace(std::move(block));
    defaultAssetsLibrary()->enumerateGroupsWithTypes(photos::AssetsGroupAll, assetAlbumEnumerator(), refusal(request));
}

photos::AssetsLibrary::GroupBlock KXPhoneLibraryManager::assetAlbumEnumerator()
{
    const auto request = groupsRequest_.latest();
    return [request](const std::shared_ptr<photos::AssetsGroup>& group, bool*) {
        const auto block = photos::stillLatest(request);
        if (!block)
            return;
        // A null group marks the end of the list and is answered as (true, none, none).
        if (!group)
            return (*block)(true, std::nullopt, std::nullopt);
        // Groups without a name are skipped.
        if (!group->name().empty())
            (*block)(true, albumDictionary(*group), std::nullopt);
    };
}

void KXPhoneLibraryManager::loadAssetsForAlbumName(const std::string& albumName, ItemsCompletionBlock block)
{
    albumName_ = albumName;
    const auto request = itemsRequest_.replace(std::move(block));
    defaultAssetsLibrary()->enumerateGroupsWithTypes(photos::AssetsGroupAll, assetGroupEnumerator(),
                                                     refusal(request));
}

// Answers once, with the first album of the name; when no album has it (any
// more), the end of the list answers an empty list.
photos::AssetsLibrary::GroupBlock KXPhoneLibraryManager::assetGroupEnumerator()
{
    auto list = std::make_shared<PhotoList>();
    const auto request = itemsRequest_.latest();
    // `albumName_` is read as each group arrives, not when the enumerator is made.
    return [this, request, list](const std::shared_ptr<photos::AssetsGroup>& group, bool* stopGroups) {
        const auto answer = [&] {
            list->finished = true;
            if (const auto block = photos::stillLatest(request))
                (*block)(true, std::move(list->addresses), std::nullopt);
            // After the move, clearing leaves the list in a known empty state.
            list->addresses.clear();
        };
        if (!group) {
            // `finished` stops the closing null group from answering a second time after the album
            // has already answered.
            if (!list->finished)
                answer();
            return;
        }
        if (group->name() != albumName_)
            return;
        // For an empty group `last` wraps to the largest size_t and no index matches it, so only
        // the closing null asset answers.
        const std::size_t last = group->numberOfAssets() - 1;
        group->enumerateAssetsUsingBlock([&](const std::shared_ptr<photos::LibraryAsset>& asset, std::size_t index,
                                             bool* stopAssets) {
            // Only photos are listed, but every asset, photo or not, counts towards reaching
            // `last`.
            if (asset && asset->type() == photos::AssetType::Photo)
                list->addresses.push_back(asset->defaultRepresentation()->url());
            if (!asset || index == last) {
                *stopAssets = true;
                answer();
            }
        });
        *stopGroups = true;
    };
}

void KXPhoneLibraryManager::notifyMissingLibraryPermissions()
{
    ui::AlertView::create("", "Please give Kadrix permission to access your photos. Go to settings...", {}, "Ok", {})
        ->show();
}
