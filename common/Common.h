#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Value.h"
#include "common/LibraryIdentifier.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "photos/AssetURL.h"
#include "photos/Types.h"

namespace dispatch {
class Queue;
}
namespace photos {
class AssetCollection;
class AssetsGroup;
class AssetsLibrary;
class ObjectPlaceholder;
}  // namespace photos

// Called once when the assets library has finished a write: the new item's
// address, or none with the error.
using SaveCompletionBlock =
    std::function<void(const std::optional<photos::AssetURL>& assetURL, const std::optional<photos::Error>& error)>;

// The shared helper: export size and save-on-share settings, device tests, the
// recorded-video paths, the support address and account names, and saving
// photos and videos into the photo library.
class Common {
public:
    // The stored size when it is a sane one (1 to 4096), else the device's default.
    static double exportImageSize();
    static void setExportImageSize(double size);
    static bool writeImageToPhotoRollOnShare();
    static void setWriteImageToPhotoRollOnShare(bool save);

    static bool isIphone5();
    static bool isFirstGen();
    static bool isSecondGen();
    static bool isThirdGen();
    static bool isFourthGen();
    static std::string deviceString();
    static bool isIphone4S();
    static bool isRetinaDisplay();
    static bool isChineseLang();

    static std::string recordedVideoLocationwithID(int index);
    static std::string getFinalVideoFilePath();
    static void deleteVideoWithPath(const std::string& path);
    static void deleteAllScenesUntil(int last);

    static std::string supportEmailAddress();
    static std::string twitterAccountName();
    static std::string kadrixAccountName();

    // Saving to the photo library. The plain save waits for the library and must
    // not run on the main thread; the album save and the camera's saves return at once.
    static Common& sharedCommons();
    // The metadata (image property keys, as a camera gives them) is written with the photo.
    static std::optional<LibraryIdentifier> saveToGallery(const std::shared_ptr<graphics::Image>& image,
                                                          const base::Value::Dictionary& metadata = {});
    static std::optional<std::string> photoFrameworkSaveToGallery(const std::shared_ptr<graphics::Image>& image,
                                                                  const base::Value::Dictionary& metadata = {});
    static std::optional<photos::AssetURL> avAssetSaveToGallery(const std::shared_ptr<graphics::Image>& image,
                                                                const base::Value::Dictionary& metadata = {});

    // Into the album "Kadrix"; album saves run one at a time, each to its end,
    // then the completion hears on the main queue whether the photo is in the
    // album and, when it is not, why in the user's words (empty when unknown).
    using AlbumSaveCompletion = std::function<void(bool saved, const std::string& whyNot)>;
    void saveToKXAlbum(const std::shared_ptr<graphics::Image>& image, AlbumSaveCompletion completion = {});
    // Each answers whether the photo ended in the album, and sets the error when it did not.
    bool photoFrameworkSave(const std::shared_ptr<graphics::Image>& image, const std::string& albumName,
                            photos::Error& error);
    bool createAlbumWithName(const std::string& name, const std::shared_ptr<photos::ObjectPlaceholder>& image,
                             photos::Error& error);
    std::shared_ptr<photos::AssetCollection> findAlbumwithName(const std::string& name);
    bool addImagePlaceholder(const std::shared_ptr<photos::ObjectPlaceholder>& placeholder,
                             const std::shared_ptr<photos::AssetCollection>& album, photos::Error& error);
    // Told once when an album save's chain has ended: none when the photo is in the album.
    using AlbumSaveFinished = std::function<void(const std::optional<photos::Error>& failure)>;
    // Calls `finished` on the main queue when the save's chain has ended.
    void avAssetSave(const std::shared_ptr<graphics::Image>& image, const std::string& albumName,
                     AlbumSaveFinished finished);

    static void saveToGallery(const std::shared_ptr<graphics::Image>& image, const base::Value::Dictionary& metadata,
                              SaveCompletionBlock completionBlock);
    static void saveImageDataToGallery(const graphics::EncodedData& data, const base::Value::Dictionary& metadata,
                                       SaveCompletionBlock completionBlock);
    static void saveVideoWithPath(const std::string& path, SaveCompletionBlock completionBlock);

    // What the latest album save used (placeholder of its photo, placeholder of
    // the album it created, the album it found).
    std::shared_ptr<photos::AssetsLibrary> library() const;
    std::shared_ptr<photos::ObjectPlaceholder> addedImage() const;
    std::shared_ptr<photos::ObjectPlaceholder> albumPlaceHolder() const;
    std::shared_ptr<photos::AssetCollection> isAlbum() const;

private:
    Common();
    void addToFirstAlbumNamed(const std::shared_ptr<graphics::Image>& image, const base::Value::Dictionary& metadata,
                              const std::string& albumName, AlbumSaveFinished finished);
    void writeIntoGroup(const std::shared_ptr<graphics::Image>& image, const base::Value::Dictionary& metadata,
                        const std::shared_ptr<photos::AssetsGroup>& group, AlbumSaveFinished finished);

    std::shared_ptr<dispatch::Queue> albumSaveQueue_;
    mutable std::mutex mutex_;
    std::shared_ptr<photos::AssetsLibrary> library_;
    std::shared_ptr<photos::ObjectPlaceholder> addedImage_;
    std::shared_ptr<photos::ObjectPlaceholder> albumPlaceHolder_;
    std::shared_ptr<photos::AssetCollection> isAlbum_;
};
