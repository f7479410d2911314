#include "photos/AssetsLibrary.h"

#include "dispatch/Dispatch.h"
#include "photos/AssetsGroup.h"
#include "photos/Authorization.h"
#include "photos/LibraryAccess.h"
#include "photos/LibraryAsset.h"
#include "photos/MetadataKeys.h"
#include "photos/PhotoEncoding.h"
#include "photos/Store.h"
#include "photos/Uuid.h"

namespace photos {
namespace {

using Work = std::function<void(const std::shared_ptr<Store>& store)>;
using Refusal = std::function<void(const Error& error)>;

void onMain(std::function<void()> task)
{
    dispatch::async(dispatch::mainQueue(), std::move(task));
}

// Runs the work on a global queue once access is settled (asking the user first
// when nothing is determined), or refuses on the main queue.
void withAccess(Work work, Refusal refusal)
{
    auto run = [work = std::move(work), refusal = std::move(refusal)] {
        Error error;
        if (const auto store = storeForReading(&error))
            return work(store);
        onMain([refusal, error] {
            if (refusal)
                refusal(error);
        });
    };
    if (Authorization::status() == AuthorizationStatus::NotDetermined)
        Authorization::requestAuthorization([run = std::move(run)](AuthorizationStatus) { run(); });
    else
        dispatch::async(dispatch::globalQueue(dispatch::Priority::Default), std::move(run));
}

void complete(const AssetsLibrary::WriteCompletion& completion, const std::optional<AssetRecord>& record,
              const Error& error)
{
    onMain([completion, url = record ? std::optional<AssetURL>(record->assetURL()) : std::nullopt,
            failure = record ? std::nullopt : std::optional<Error>(error)] {
        if (completion)
            completion(url, failure);
    });
}

// A write: the bytes are made and stored on the worker, the completion runs on the main queue.
void write(std::function<std::optional<AssetRecord>(Store& store, Error* error)> store,
           AssetsLibrary::WriteCompletion completion)
{
    withAccess([store, completion](const std::shared_ptr<Store>& library) {
                   Error error;
                   const auto record = store(*library, &error);
                   complete(completion, record, error);
               },
               [completion](const Error& error) { complete(completion, std::nullopt, error); });
}

std::optional<AssetRecord> storePhoto(Store& store, const std::shared_ptr<graphics::Image>& image,
                                      base::Value::Dictionary metadata, const std::string& forAlbum, Error* error)
{
    if (!image) {
        *error = makeError(ErrorCode::InvalidData, "No image was given");
        return std::nullopt;
    }
    metadata.try_emplace(kImagePropertyOrientation, graphics::exifOrientation(image->orientation()));
    const auto data = encodePhoto(*image, metadata, error);
    return data ? store.addImageData(*data, "JPG", makeUuid(), error, forAlbum) : std::nullopt;
}

bool albumNamed(const Store& store, const std::string& name)
{
    for (const auto& album : store.albums())
        if (album.title == name)
            return true;
    return false;
}

}  // namespace

std::shared_ptr<AssetsLibrary> AssetsLibrary::create()
{
    return std::shared_ptr<AssetsLibrary>(new AssetsLibrary);
}

AuthorizationStatus AssetsLibrary::authorizationStatus()
{
    return Authorization::status();
}

void AssetsLibrary::enumerateGroupsWithTypes(std::uint32_t types, GroupBlock block, FailureBlock failure)
{
    withAccess(
        [types, block](const std::shared_ptr<Store>& store) {
            std::vector<std::shared_ptr<AssetsGroup>> groups;
            if (types & AssetsGroupSavedPhotos)
                groups.push_back(AssetsGroup::cameraRoll(store));
            for (const auto& album : store->albums()) {
                const auto group = AssetsGroup::forAlbum(store, album);
                if (types & group->type())
                    groups.push_back(group);
            }
            onMain([groups, block] {
                if (!block)
                    return;
                bool stop = false;
                for (const auto& group : groups) {
                    block(group, &stop);
                    if (stop)
                        return;
                }
                block(nullptr, &stop);
            });
        },
        std::move(failure));
}

void AssetsLibrary::assetForURL(const AssetURL& url, AssetResult result, FailureBlock failure)
{
    withAccess(
        [url, result](const std::shared_ptr<Store>& store) {
            const auto uuid = url.assetUuid();
            const auto record = uuid ? store->asset(*uuid) : std::nullopt;
            const auto asset = record ? std::make_shared<LibraryAsset>(store, *record) : nullptr;
            onMain([result, asset] {
                if (result)
                    result(asset);
            });
        },
        std::move(failure));
}

void AssetsLibrary::writeImageToSavedPhotosAlbum(std::shared_ptr<graphics::Image> image,
                                                 graphics::Orientation orientation, WriteCompletion completion)
{
    writeImageToSavedPhotosAlbum(std::move(image),
                                 base::Value::Dictionary{{kImagePropertyOrientation, graphics::exifOrientation(orientation)}},
                                 std::move(completion));
}

void AssetsLibrary::writeImageToSavedPhotosAlbum(std::shared_ptr<graphics::Image> image,
                                                 base::Value::Dictionary metadata, WriteCompletion completion)
{
    write([image, metadata](Store& store, Error* error) { return storePhoto(store, image, metadata, {}, error); },
          std::move(completion));
}

// Only a folder album has a title the library can find it by again.
void AssetsLibrary::writeImageToSavedPhotosAlbum(std::shared_ptr<graphics::Image> image,
                                                 base::Value::Dictionary metadata, const AssetsGroup& forGroup,
                                                 WriteCompletion completion)
{
    const std::string album = forGroup.isEditable() ? forGroup.name() : std::string();
    const auto storeForAlbum = [image, metadata, album](Store& store, Error* error) {
        return storePhoto(store, image, metadata, album, error);
    };
    write(storeForAlbum, std::move(completion));
}

void AssetsLibrary::writeImageDataToSavedPhotosAlbum(graphics::EncodedData data, base::Value::Dictionary metadata,
                                                     WriteCompletion completion)
{
    write(
        [data = std::move(data), metadata](Store& store, Error* error) -> std::optional<AssetRecord> {
            const std::string extension = encodedImageExtension(data);
            if (extension.empty()) {
                *error = makeError(ErrorCode::InvalidData, "The data is no JPEG or PNG image");
                return std::nullopt;
            }
            const auto tagged = withMetadata(data, metadata, error);
            return tagged ? store.addImageData(*tagged, extension, makeUuid(), error) : std::nullopt;
        },
        std::move(completion));
}

void AssetsLibrary::writeVideoAtPathToSavedPhotosAlbum(std::filesystem::path path, WriteCompletion completion)
{
    write([path = std::move(path)](Store& store, Error* error) { return store.addVideoFile(path, makeUuid(), error); },
          std::move(completion));
}

void AssetsLibrary::addAssetsGroupAlbumWithName(std::string name, GroupResult result, FailureBlock failure)
{
    withAccess(
        [name, result, failure](const std::shared_ptr<Store>& store) {
            if (albumNamed(*store, name))
                return onMain([result] {
                    if (result)
                        result(nullptr);
                });
            Error error;
            const auto album = store->createFolderAlbum(name, makeUuid(), &error);
            if (!album)
                return onMain([failure, error] {
                    if (failure)
                        failure(error);
                });
            const auto group = AssetsGroup::forAlbum(store, *album);
            onMain([result, group] {
                if (result)
                    result(group);
            });
        },
        failure);  // copied: arguments are made in any order, and a move could empty the capture above
}

}  // namespace photos
