#include "photos/AssetsGroup.h"

#include "foundation/Bundle.h"
#include "photos/DisplayedName.h"
#include "photos/LibraryAsset.h"
#include "photos/Store.h"

namespace photos {

std::shared_ptr<AssetsGroup> AssetsGroup::cameraRoll(std::shared_ptr<Store> store)
{
    return std::shared_ptr<AssetsGroup>(new AssetsGroup(std::move(store), std::nullopt));
}

std::shared_ptr<AssetsGroup> AssetsGroup::forAlbum(std::shared_ptr<Store> store, AlbumRecord album)
{
    return std::shared_ptr<AssetsGroup>(new AssetsGroup(std::move(store), std::move(album)));
}

AssetsGroup::AssetsGroup(std::shared_ptr<Store> store, std::optional<AlbumRecord> album)
    : store_(std::move(store)), album_(std::move(album))
{
}

AssetsGroupType AssetsGroup::type() const
{
    if (!album_)
        return AssetsGroupSavedPhotos;
    return album_->kind == AlbumKind::Folder ? AssetsGroupAlbum : AssetsGroupPhotoStream;
}

std::string AssetsGroup::name() const
{
    return album_ ? displayedName(album_->title) : foundation::Bundle::main().localizedString("Camera Roll");
}

std::vector<AssetRecord> AssetsGroup::records() const
{
    return album_ ? store_->assetsInAlbum(*album_) : store_->assets();
}

std::size_t AssetsGroup::numberOfAssets() const
{
    return records().size();
}

std::shared_ptr<graphics::Image> AssetsGroup::posterImage() const
{
    const auto all = records();
    return all.empty() ? nullptr : LibraryAsset(store_, all.back()).thumbnail();
}

bool AssetsGroup::isEditable() const
{
    return album_ && album_->kind == AlbumKind::Folder;
}

void AssetsGroup::enumerateAssetsUsingBlock(const AssetBlock& block) const
{
    const auto all = records();
    bool stop = false;
    for (std::size_t index = 0; index < all.size(); ++index) {
        block(std::make_shared<LibraryAsset>(store_, all[index]), index, &stop);
        if (stop)
            return;
    }
    block(nullptr, kNotFound, &stop);
}

bool AssetsGroup::addAsset(const std::shared_ptr<LibraryAsset>& asset, Error* error)
{
    return isEditable() && asset && store_->addAssetToAlbum(album_->uuid, asset->record().uuid, error);
}

}  // namespace photos
