#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "graphics/Image.h"
#include "ui/ViewController.h"

namespace ui {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// The media type of still images.
inline constexpr const char* kMediaTypeImage = "public.image";

// What a picker answers when a picture was taken or chosen.
struct ImagePickerMediaInfo {
    std::string mediaType;
    // The picture as taken, with its orientation; none when the source gave none.
    std::shared_ptr<graphics::Image> originalImage;
    // The camera's image properties of the picture (its EXIF, with the moment it
    // was taken); empty when the picture was not taken with the camera.
    base::Value::Dictionary mediaMetadata = {};
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                    const ImagePickerMediaInfo& info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

// Where a picker's pictures come from: the capture devices give the camera's.
// Once the picker has appeared, the source shows itself in the picker's view and
// answers through finishPicking or cancel.
class ImagePickerSource {
public:
    virtual ~ImagePickerSource() = default;
    virtual bool isAvailable() const = 0;
    virtual void start(ImagePickerController& picker) = 0;
};

// The platform's screen for taking a photo or choosing one, shown modally. It
// tells its delegate the answer; the delegate dismisses it.
class ImagePickerController : public ViewController {
public:
    static std::shared_ptr<ImagePickerController> create();

    // A source type is available when a source is installed for it and can deliver now.
    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    // Installs (or, with none, removes) the source of a type.
    static void setSource(ImagePickerSourceType type, std::shared_ptr<ImagePickerSource> source);

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The source's answers, passed on to the delegate; only the first one counts.
    void finishPicking(const ImagePickerMediaInfo& info);
    void cancel();

    void viewDidAppear(bool animated) override;

private:
    ImagePickerController() = default;
    bool takeAnswer();

    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{kMediaTypeImage};
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    bool started_ = false;
    bool answered_ = false;
};

}  // namespace ui
