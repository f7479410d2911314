#pragma once

#include <functional>
#include <memory>

#include "base/Geometry.h"
#include "graphics/Image.h"

// What the presenter hands the crop screen before showing it: the photo to
// crop and the two handlers. Done gives the cropped image (none when there is
// nothing to give) and the crop rectangle in fractions of the photo.
class KXCropScreen {
public:
    using DoneHandler = std::function<void(std::shared_ptr<graphics::Image> image, const base::Rect& cropRect)>;
    using CancelHandler = std::function<void()>;

    virtual ~KXCropScreen() = default;
    virtual void setImage(std::shared_ptr<graphics::Image> image) = 0;
    virtual void setDoneHandler(DoneHandler handler) = 0;
    virtual void setCancelHandler(CancelHandler handler) = 0;
};
