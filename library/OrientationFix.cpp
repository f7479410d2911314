#include "library/OrientationFix.h"

#include "graphics/BitmapContext.h"

std::shared_ptr<graphics::Image> normalizedImage(const std::shared_ptr<graphics::Image>& image)
{
    if (!image || image->orientation() == graphics::Orientation::Up)
        return image;
    const base::Size size = image->size();
    const auto context = graphics::BitmapContext::create(size, false, image->scale());
    if (!context)
        return nullptr;
    context->drawImage(*image, base::Rect{{0, 0}, size});
    return context->makeImage();
}
