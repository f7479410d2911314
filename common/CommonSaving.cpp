#include "common/Common.h"

#include "base/Format.h"
#include "base/Log.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "photos/Asset.h"
#include "photos/AssetChangeRequest.h"
#include "photos/AssetCollection.h"
#include "photos/AssetCollectionChangeRequest.h"
#include "photos/AssetsGroup.h"
#include "photos/AssetsLibrary.h"
#include "photos/LibraryAsset.h"
#include "photos/MetadataKeys.h"
#include "photos/PhotoLibrary.h"

namespace {

constexpr const char* kAlbumName = "Kadrix";

bool usesPhotosFramework()
{
    return device::current().systemVersion >= 8.0;
}

// The metadata with the image's orientation in place of any it held.
base::Value::Dictionary withOrientationOf(const std::shared_ptr<graphics::Image>& image,
                                          base::Value::Dictionary metadata = {})
{
    if (image)
        metadata[photos::kImagePropertyOrientation] = graphics::exifOrientation(image->orientation());
    return metadata;
}

// A photo saved for an album (a title) joins it even when the program ends before the change that adds it.
std::shared_ptr<photos::ObjectPlaceholder> createAsset(const std::shared_ptr<graphics::Image>& image,
                                                       const base::Value::Dictionary& metadata,
                                                       const std::string& albumTitle, photos::Error* error)
{
    std::shared_ptr<photos::ObjectPlaceholder> placeholder;
    const bool saved = photos::PhotoLibrary::sharedPhotoLibrary().performChangesAndWait(
        [&] {
            if (const auto request = photos::AssetChangeRequest::creationRequestForAssetFromImage(image, metadata)) {
                request->setAlbumTitle(albumTitle);
                placeholder = request->placeholderForCreatedAsset();
            }
        },
        error);
    return saved ? placeholder : nullptr;
}

// The album save's own failure, when no library call failed.
photos::Error albumNotFound(const std::string& albumName)
{
    return photos::makeError(photos::ErrorCode::NotFound, albumName + " album not found",
                             base::format("No album named \"%@\" can take the picture.", albumName));
}

// A save answered as failed leaves nothing behind: the photo written for the album
// goes, and with it the album save that would finish it at the next start.
void takeBack(const std::shared_ptr<photos::ObjectPlaceholder>& image)
{
    photos::Error error = photos::makeError(photos::ErrorCode::NotFound, "The photo is not in the library");
    const auto asset =
        photos::Asset::fetchAssetsWithLocalIdentifiers({image->localIdentifier()}, nullptr).firstObject();
    if (!asset || !photos::PhotoLibrary::sharedPhotoLibrary().performChangesAndWait(
                      [&] { photos::AssetChangeRequest::deleteAssets({asset}); }, &error))
        base::log("The photo saved for the Kadrix album could not be taken back: %@", error);
}

void takeBack(const std::shared_ptr<photos::LibraryAsset>& asset)
{
    photos::Error error;
    if (!asset->deleteFromLibrary(&error))
        base::log("The photo saved for the Kadrix album could not be taken back: %@", error);
}

}  // namespace

Common::Common()
    : albumSaveQueue_(dispatch::Queue::createSerial("KXAlbumSaveQueue")), library_(photos::AssetsLibrary::create())
{
}

// Lives for the whole process: its queue may still be saving when the program ends.
Common& Common::sharedCommons()
{
    static Common* const shared = new Common;
    return *shared;
}

std::optional<LibraryIdentifier> Common::saveToGallery(const std::shared_ptr<graphics::Image>& image,
                                                       const base::Value::Dictionary& metadata)
{
    if (usesPhotosFramework()) {
        if (auto identifier = photoFrameworkSaveToGallery(image, metadata))
            return LibraryIdentifier(std::move(*identifier));
        return std::nullopt;
    }
    if (auto url = avAssetSaveToGallery(image, metadata))
        return LibraryIdentifier(std::move(*url));
    return std::nullopt;
}

// A failed change answers no identifier: the placeholder would name nothing.
std::optional<std::string> Common::photoFrameworkSaveToGallery(const std::shared_ptr<graphics::Image>& image,
                                                               const base::Value::Dictionary& metadata)
{
    photos::Error error;
    const auto placeholder = createAsset(image, metadata, {}, &error);
    if (!placeholder) {
        base::log("The photo could not be saved to the camera roll: %@", error);
        return std::nullopt;
    }
    return placeholder->localIdentifier();
}

std::optional<photos::AssetURL> Common::avAssetSaveToGallery(const std::shared_ptr<graphics::Image>& image,
                                                             const base::Value::Dictionary& metadata)
{
    // The library answers on the main thread: waiting there would never end.
    if (dispatch::isMainThread()) {
        base::log("avAssetSaveToGallery: called on the main thread, where its wait would never end; nothing saved");
        return std::nullopt;
    }
    dispatch::Semaphore written;
    std::optional<photos::AssetURL> kept;
    photos::AssetsLibrary::create()->writeImageToSavedPhotosAlbum(
        image, withOrientationOf(image, metadata),
        [&](const std::optional<photos::AssetURL>& url, const std::optional<photos::Error>&) {
            kept = url;
            written.signal();
        });
    written.wait();
    return kept;
}

// One album save at a time, each carrying its own photo and album through its
// chain: a second save never takes over the first one's placeholder.
void Common::saveToKXAlbum(const std::shared_ptr<graphics::Image>& image, AlbumSaveCompletion completion)
{
    dispatch::async(albumSaveQueue_, [this, image, completion] {
        std::optional<photos::Error> failure;
        if (usesPhotosFramework()) {
            photos::Error error;
            if (!photoFrameworkSave(image, kAlbumName, error))
                failure = error;
        } else {
            dispatch::Semaphore finished;
            avAssetSave(image, kAlbumName, [&finished, &failure](const std::optional<photos::Error>& whyNot) {
                failure = whyNot;
                finished.signal();
            });
            finished.wait();
        }
        if (completion)
            dispatch::async(dispatch::mainQueue(), [completion, failure] {
                completion(!failure, failure ? failure->failureReason : std::string());
            });
    });
}

bool Common::photoFrameworkSave(const std::shared_ptr<graphics::Image>& image, const std::string& albumName,
                                photos::Error& error)
{
    const auto placeholder = createAsset(image, {}, albumName, &error);
    {
        std::lock_guard lock(mutex_);
        addedImage_ = placeholder;
    }
    if (!placeholder) {
        base::log("Error encountered while saving the image:%@", error);
        return false;
    }
    const auto album = findAlbumwithName(albumName);
    {
        std::lock_guard lock(mutex_);
        isAlbum_ = album;
    }
    if (album ? addImagePlaceholder(placeholder, album, error) : createAlbumWithName(albumName, placeholder, error))
        return true;
    takeBack(placeholder);
    return false;
}

bool Common::createAlbumWithName(const std::string& name, const std::shared_ptr<photos::ObjectPlaceholder>& image,
                                 photos::Error& error)
{
    std::shared_ptr<photos::ObjectPlaceholder> albumPlaceholder;
    const bool created = photos::PhotoLibrary::sharedPhotoLibrary().performChangesAndWait(
        [&] {
            if (const auto request =
                    photos::AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle(name))
                albumPlaceholder = request->placeholderForCreatedAssetCollection();
        },
        &error);
    {
        std::lock_guard lock(mutex_);
        albumPlaceHolder_ = albumPlaceholder;
    }
    if (!created || !albumPlaceholder) {
        base::log("Error encountered while creating KX album:%@", error);
        return false;
    }
    const auto album = photos::AssetCollection::fetchAssetCollectionsWithLocalIdentifiers(
                           {albumPlaceholder->localIdentifier()}, nullptr)
                           .firstObject();
    if (!album) {
        base::log("Kadrix album not found");
        error = albumNotFound(name);
        return false;
    }
    return addImagePlaceholder(image, album, error);
}

std::shared_ptr<photos::AssetCollection> Common::findAlbumwithName(const std::string& name)
{
    photos::FetchOptions options;
    options.predicate = photos::TitlePredicate::equalsIgnoringCase(name);
    return photos::AssetCollection::fetchAssetCollectionsWithType(photos::AssetCollectionType::Album,
                                                                  photos::AssetCollectionSubtype::AlbumRegular, &options)
        .firstObject();
}

bool Common::addImagePlaceholder(const std::shared_ptr<photos::ObjectPlaceholder>& placeholder,
                                 const std::shared_ptr<photos::AssetCollection>& album, photos::Error& error)
{
    const bool added = photos::PhotoLibrary::sharedPhotoLibrary().performChangesAndWait(
        [&] {
            if (const auto request = photos::AssetCollectionChangeRequest::changeRequestForAssetCollection(album))
                request->addAssets(std::vector{placeholder});
        },
        &error);
    if (!added)
        base::log("Error encountered while adding the image to the Kadrix Album:%@", error);
    return added;
}

void Common::avAssetSave(const std::shared_ptr<graphics::Image>& image, const std::string& albumName,
                         AlbumSaveFinished finished)
{
    const auto metadata = withOrientationOf(image);
    library()->addAssetsGroupAlbumWithName(
        albumName,
        [this, image, metadata, albumName, finished](const std::shared_ptr<photos::AssetsGroup>& group) {
            if (group)
                writeIntoGroup(image, metadata, group, finished);
            else
                addToFirstAlbumNamed(image, metadata, albumName, finished);
        },
        [finished](const photos::Error& error) {
            base::log("error creating album: %@", error);
            finished(error);
        });
}

void Common::writeIntoGroup(const std::shared_ptr<graphics::Image>& image, const base::Value::Dictionary& metadata,
                            const std::shared_ptr<photos::AssetsGroup>& group, AlbumSaveFinished finished)
{
    const auto assets = library();
    assets->writeImageToSavedPhotosAlbum(
        image, metadata, *group,
        [assets, group, finished](const std::optional<photos::AssetURL>& url, const std::optional<photos::Error>& error) {
            if (!url) {
                base::log("error saving image: %@", error ? error->description() : std::string());
                return finished(error.value_or(photos::Error{}));
            }
            assets->assetForURL(
                *url,
                [group, finished](const std::shared_ptr<photos::LibraryAsset>& asset) {
                    if (!asset)
                        return finished(photos::makeError(photos::ErrorCode::NotFound, "The photo written is gone"));
                    photos::Error error;
                    if (group->addAsset(asset, &error))
                        return finished(std::nullopt);
                    takeBack(asset);
                    finished(error);
                },
                [finished](const photos::Error& lookup) {
                    base::log("error saving image: %@", lookup);
                    finished(lookup);
                });
        });
}

// The album exists already: the photo is written once, into the first album of
// exactly that name; with none, nothing is written.
void Common::addToFirstAlbumNamed(const std::shared_ptr<graphics::Image>& image,
                                  const base::Value::Dictionary& metadata, const std::string& albumName,
                                  AlbumSaveFinished finished)
{
    library()->enumerateGroupsWithTypes(
        photos::AssetsGroupAlbum,
        [this, image, metadata, albumName, finished](const std::shared_ptr<photos::AssetsGroup>& group, bool* stop) {
            if (!group) {
                base::log("%@ album not found", albumName);
                finished(albumNotFound(albumName));
                return;
            }
            base::log("%@", group->name());
            if (group->name() != albumName)
                return;
            *stop = true;
            writeIntoGroup(image, metadata, group, finished);
        },
        [finished](const photos::Error& error) { finished(error); });
}

void Common::saveToGallery(const std::shared_ptr<graphics::Image>& image, const base::Value::Dictionary& metadata,
                           SaveCompletionBlock completionBlock)
{
    photos::AssetsLibrary::create()->writeImageToSavedPhotosAlbum(image, withOrientationOf(image, metadata),
                                                                  std::move(completionBlock));
}

void Common::saveImageDataToGallery(const graphics::EncodedData& data, const base::Value::Dictionary& metadata,
                                    SaveCompletionBlock completionBlock)
{
    photos::AssetsLibrary::create()->writeImageDataToSavedPhotosAlbum(data, metadata, std::move(completionBlock));
}

void Common::saveVideoWithPath(const std::string& path, SaveCompletionBlock completionBlock)
{
    photos::AssetsLibrary::create()->writeVideoAtPathToSavedPhotosAlbum(path, std::move(completionBlock));
}

std::shared_ptr<photos::AssetsLibrary> Common::library() const
{
    std::lock_guard lock(mutex_);
    return library_;
}

std::shared_ptr<photos::ObjectPlaceholder> Common::addedImage() const
{
    std::lock_guard lock(mutex_);
    return addedImage_;
}

std::shared_ptr<photos::ObjectPlaceholder> Common::albumPlaceHolder() const
{
    std::lock_guard lock(mutex_);
    return albumPlaceHolder_;
}

std::shared_ptr<photos::AssetCollection> Common::isAlbum() const
{
    std::lock_guard lock(mutex_);
    return isAlbum_;
}
