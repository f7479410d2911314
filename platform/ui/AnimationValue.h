#pragma once

#include <memory>
#include <variant>

#include "base/AffineTransform.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "graphics/Image.h"

namespace ui {

// The value of one animatable layer property.
using AnimationValue = std::variant<double, base::Point, base::Rect, base::AffineTransform, base::Color,
                                    std::shared_ptr<const graphics::Image>>;

// The value a part `progress` of the way from `from` to `to` (progress may pass
// 0...1 for springs). Transforms interpolate their translation, scale, shear and
// rotation (the shorter way round), so a turning layer keeps its size. Images do
// not blend here: the renderer cross-fades them. Values of different kinds give `to`.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double progress);

}  // namespace ui
