#include "library/KXPhoneLibraryManager.h"

#include "base/Format.h"
#include "photos/AssetsGroup.h"
#include "photos/LibraryAsset.h"
#include "ui/AlertView.h"

namespace {

base::Value::Dictionary albumDictionary(const photos::AssetsGroup& group)
{
    return {{"TYPE", (long long)group.type()},
            {"NAME", group.name()},
            {"NUMBER", base::format("%d", (long long)group.numberOfAssets())}};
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
    groupsCompletionBlock_ = std::make_shared<GroupsCompletionBlock>(std::move(block));
    std::weak_ptr<GroupsCompletionBlock> weakBlock = groupsCompletionBlock_;
    defaultAssetsLibrary()->enumerateGroupsWithTypes(photos::AssetsGroupAll, assetAlbumEnumerator(),
                                                     [weakBlock](const photos::Error& error) {
                                                         if (const auto block = weakBlock.lock(); block && *block)
                                                             (*block)(false, std::nullopt, error);
                                                     });
}

photos::AssetsLibrary::GroupBlock KXPhoneLibraryManager::assetAlbumEnumerator()
{
    std::weak_ptr<GroupsCompletionBlock> weakBlock = groupsCompletionBlock_;
    return [weakBlock](const std::shared_ptr<photos::AssetsGroup>& group, bool*) {
        const auto block = weakBlock.lock();
        if (!block || !*block)
            return;
        if (!group)
            return (*block)(true, std::nullopt, std::nullopt);
        if (!group->name().empty())
            (*block)(true, albumDictionary(*group), std::nullopt);
    };
}

void KXPhoneLibraryManager::loadAssetsForAlbumName(const std::string& albumName, ItemsCompletionBlock block)
{
    albumName_ = albumName;
    itemsCompletionBlock_ = std::make_shared<ItemsCompletionBlock>(std::move(block));
    std::weak_ptr<ItemsCompletionBlock> weakBlock = itemsCompletionBlock_;
    defaultAssetsLibrary()->enumerateGroupsWithTypes(photos::AssetsGroupAll, assetGroupEnumerator(),
                                                     [weakBlock](const photos::Error& error) {
                                                         if (const auto block = weakBlock.lock(); block && *block)
                                                             (*block)(false, std::nullopt, error);
                                                     });
}

// Answers once, with the first album of the name; when no album has it (any
// more), the end of the list answers an empty list.
photos::AssetsLibrary::GroupBlock KXPhoneLibraryManager::assetGroupEnumerator()
{
    std::weak_ptr<ItemsCompletionBlock> weakBlock = itemsCompletionBlock_;
    auto list = std::make_shared<PhotoList>();
    return [this, weakBlock, list](const std::shared_ptr<photos::AssetsGroup>& group, bool* stopGroups) {
        const auto answer = [&] {
            list->finished = true;
            if (const auto block = weakBlock.lock(); block && *block)
                (*block)(true, std::move(list->addresses), std::nullopt);
            list->addresses.clear();
        };
        if (!group) {
            if (!list->finished)
                answer();
            return;
        }
        if (group->name() != albumName_)
            return;
        const std::size_t last = group->numberOfAssets() - 1;
        group->enumerateAssetsUsingBlock([&](const std::shared_ptr<photos::LibraryAsset>& asset, std::size_t index,
                                             bool* stopAssets) {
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
