#include "ui/ImageView.h"

namespace ui {

std::shared_ptr<ImageView> ImageView::create(const base::Rect& frame)
{
    return std::shared_ptr<ImageView>(new ImageView(frame));
}

std::shared_ptr<ImageView> ImageView::create(std::shared_ptr<const graphics::Image> image)
{
    auto view = create(image ? base::Rect({0, 0}, image->size()) : base::Rect());
    view->setImage(std::move(image));
    return view;
}

ImageView::ImageView(const base::Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(std::shared_ptr<const graphics::Image> image)
{
    image_ = std::move(image);
    layer()->setContents(image_);
}

base::Size ImageView::sizeThatFits(const base::Size&) const
{
    return image_ ? image_->size() : base::Size{};
}

}  // namespace ui
