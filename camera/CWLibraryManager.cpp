/*
 * Reads the photo library for the camera through one shared assets library. Each load stores its
 * block in a LatestRequest and gives the enumeration callbacks only a weak reference. stillLatest
 * checks that reference before any answer, so a newer request of the same kind silences the older
 * one. Groups become CWAlbum values, and for the last item and an album's items the group is
 * walked to its end by contentsOf.
 */
#include "camera/CWLibraryManager.h"

#include "base/Format.h"
#include "camera/ImageCrop.h"
#include "dispatch/Dispatch.h"
#include "photos/AssetsGroup.h"
#include "photos/LibraryAsset.h"

namespace {

constexpr float kThumbnailCornerRadius = 8.0f;

CWAlbum albumOf(const photos::AssetsGroup& group)
{
    // The asset count is formatted as a decimal string, and the group type is kept as a plain
    // integer.
    return {std::int64_t(group.type()), group.name(), base::format("%d", (long long)group.numberOfAssets()),
            group.posterImage()};
}

// Answers (false, none) when the library refuses the enumeration.
template <class Block>
photos::AssetsLibrary::FailureBlock refusal(const std::weak_ptr<Block>& block)
{
    // The error itself is dropped; only a block that is still the latest hears of the refusal.
    return [block](const photos::Error&) {
        if (const auto answer = photos::stillLatest(block))
            (*answer)(false, {});
    };
}

// The whole group in its order: every item's address, and the last photo.
struct GroupContents {
    std::vector<photos::AssetURL> items;
    std::shared_ptr<photos::LibraryAsset> lastPhoto;
};

GroupContents contentsOf(const photos::AssetsGroup& group)
{
    GroupContents contents;
    // The walk visits every asset, so lastPhoto ends as the last photo in the group's order, even
    // with videos after it. Null assets are skipped.
    group.enumerateAssetsUsingBlock([&](const std::shared_ptr<photos::LibraryAsset>& asset, std::size_t, bool*) {
        if (!asset)
            return;
        contents.items.push_back(asset->defaultRepresentation()->url());
        if (asset->type() == photos::AssetType::Photo)
            contents.lastPhoto = asset;
    });
    return contents;
}

}  // namespace

CWLibraryManager& CWLibraryManager::sharedInstance()
{
    // Created on first use and never destroyed, so the reference stays valid to the end of the
    // program.
    static CWLibraryManager* const manager = new CWLibraryManager;
    return *manager;
}

std::shared_ptr<photos::AssetsLibrary> CWLibraryManager::defaultAssetsLibrary()
{
    // One library object serves every load.
    static const auto library = photos::AssetsLibrary::create();
    return library;
}

void CWLibraryManager::loadGroupsWithBlock(GroupsCompletionBlock block)
{
    const auto weakBlock = groupsRequest_.replace(std::move(block));
    defaultAssetsLibrary()->enumerateGroupsWithTypes(
        photos::AssetsGroupAll,
        [weakBlock](const std::shared_ptr<photos::AssetsGroup>& group, bool*) {
            // A null group is not passed on, so the block gets no call for the end of the list.
            if (const auto answer = photos::stillLatest(weakBlock); answer && group)
                (*answer)(true, albumOf(*group));
        },
        refusal(weakBlock));
}

void CWLibraryManager::loadLastItemWithBlock(LastItemCompletionBlock block)
{
    const auto weakBlock = lastItemRequest_.replace(std::move(block));
    defaultAssetsLibrary()->enumerateGroupsWithTypes(
        photos::AssetsGroupSavedPhotos,
        [weakBlock](const std::shared_ptr<photos::AssetsGroup>& group, bool*) {
            const auto answer = photos::stillLatest(weakBlock);
            if (!group || !answer)
                return;
            // The thumbnail gets an 8-point corner radius before it is posted to the main queue; a
            // group without photos answers (true, null).
            const auto lastPhoto = contentsOf(*group).lastPhoto;
            const auto thumbnail =
                lastPhoto ? ImageCrop::createRoundedRectImage(lastPhoto->thumbnail(), {}, kThumbnailCornerRadius)
                          : nullptr;
            dispatch::async(dispatch::mainQueue(), [answer, thumbnail] { (*answer)(true, thumbnail); });
        },
        refusal(weakBlock));
}

void CWLibraryManager::loadAssetsForAlbumName(const std::string& albumName, ItemsCompletionBlock block)
{
    const auto weakBlock = itemsRequest_.replace(std::move(block));
    defaultAssetsLibrary()->enumerateGroupsWithTypes(
        photos::AssetsGroupAll,
        [weakBlock, albumName](const std::shared_ptr<photos::AssetsGroup>& group, bool* stop) {
            const auto answer = photos::stillLatest(weakBlock);
            // The end of the list without the album: no album has that name.
            if (!group) {
                if (answer)
                    (*answer)(false, std::nullopt);
                return;
            }
            // Other albums are skipped, and stop ends the enumeration at the first match, so a
            // later album of the same name is never read.
            if (group->name() != albumName)
                return;
            *stop = true;
            if (answer)
                (*answer)(true, contentsOf(*group).items);
        },
        refusal(weakBlock));
}
