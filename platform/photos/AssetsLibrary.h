#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "photos/AssetURL.h"
#include "photos/Types.h"

namespace photos {

class AssetsGroup;
class LibraryAsset;

// The assets-library façade (before system 8, and the camera on every system).
// Every answer arrives on the main queue, after the call has returned. The first
// use while access is not determined asks the user; without access each call
// answers its failure block (or its completion) with the error.
class AssetsLibrary {
public:
    using GroupBlock = std::function<void(const std::shared_ptr<AssetsGroup>& group, bool* stop)>;
    using GroupResult = std::function<void(const std::shared_ptr<AssetsGroup>& group)>;
    using AssetResult = std::function<void(const std::shared_ptr<LibraryAsset>& asset)>;
    using FailureBlock = std::function<void(const Error& error)>;
    using WriteCompletion = std::function<void(const std::optional<AssetURL>& assetURL, const std::optional<Error>& error)>;

    static std::shared_ptr<AssetsLibrary> create();
    static AuthorizationStatus authorizationStatus();

    // The groups of the given type bits (AssetsGroupType): the camera roll, then
    // folder albums by name, then shared albums; then one closing call with no
    // group, unless the block stopped.
    void enumerateGroupsWithTypes(std::uint32_t types, GroupBlock block, FailureBlock failure);
    // No asset (and no failure) for an address of no asset.
    void assetForURL(const AssetURL& url, AssetResult result, FailureBlock failure);

    // The bitmap as it is, tagged with the orientation.
    void writeImageToSavedPhotosAlbum(std::shared_ptr<graphics::Image> image, graphics::Orientation orientation,
                                      WriteCompletion completion);
    // The bitmap as it is with the metadata's orientation (the image's own when the
    // metadata has none) and GPS dictionary.
    void writeImageToSavedPhotosAlbum(std::shared_ptr<graphics::Image> image, base::Value::Dictionary metadata,
                                      WriteCompletion completion);
    // As above, for a photo to be added to the group next: should the program end
    // before that, the photo joins the group's album when the library is next opened.
    void writeImageToSavedPhotosAlbum(std::shared_ptr<graphics::Image> image, base::Value::Dictionary metadata,
                                      const AssetsGroup& forGroup, WriteCompletion completion);
    // JPEG or PNG bytes with the metadata's orientation and GPS dictionary written in.
    void writeImageDataToSavedPhotosAlbum(graphics::EncodedData data, base::Value::Dictionary metadata,
                                          WriteCompletion completion);
    // A copy of a MOV, MP4 or M4V file.
    void writeVideoAtPathToSavedPhotosAlbum(std::filesystem::path path, WriteCompletion completion);
    // A new folder album; no group (and no failure) when an album of exactly that
    // name exists.
    void addAssetsGroupAlbumWithName(std::string name, GroupResult result, FailureBlock failure);

private:
    AssetsLibrary() = default;
};

}  // namespace photos
