#pragma once

#include <memory>

#include "base/Geometry.h"
#include "graphics/Image.h"

// One cell's picture and its place on the canvas, in fractions of the canvas's width and height.
struct ImageRenderItem {
    std::shared_ptr<graphics::Image> image;
    base::Point renderFrameOriginAsPercent;
    base::Size renderFrameSizeAsPercents;
};
