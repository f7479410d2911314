#pragma once

#include <memory>

#include "graphics/Image.h"
#include "ui/View.h"

namespace ui {

// A view that shows an image by its content mode (default: stretched to fill).
// It takes no touches by default.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(const base::Rect& frame = {});
    // As large as the image.
    static std::shared_ptr<ImageView> create(std::shared_ptr<const graphics::Image> image);

    const std::shared_ptr<const graphics::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const graphics::Image> image);

    base::Size sizeThatFits(const base::Size& size) const override;

protected:
    explicit ImageView(const base::Rect& frame);

private:
    std::shared_ptr<const graphics::Image> image_;
};

}  // namespace ui
