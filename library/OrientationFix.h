#pragma once

#include <memory>

#include "graphics/Image.h"

// The same picture with orientation up: the image itself when it is up already,
// otherwise redrawn at the same size in points and the same scale. Any thread.
std::shared_ptr<graphics::Image> normalizedImage(const std::shared_ptr<graphics::Image>& image);
