#pragma once

#include <memory>
#include <string>

#include "base/AffineTransform.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "graphics/Font.h"
#include "graphics/Image.h"

// What the export reads of a sticker, copied from its view on the main thread.
struct KXStickerValues {
    std::shared_ptr<const graphics::Image> image;
    base::Size imageViewSize;  // the frame of its image view, before the transform
    base::Point center;  // in the canvas's item container
    base::AffineTransform transform;
};

// What the export reads of a text box, copied from its views on the main thread.
struct KXTextValues {
    std::string text;
    graphics::Font font;
    base::Color textColor;
    base::Size textViewSize;  // the frame of its text view, before the transform
    base::Point center;  // in the canvas's item container
    base::AffineTransform transform;
};
