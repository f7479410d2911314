#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/Color.h"
#include "graphics/Image.h"

// Frosted-glass looks for images: a blur, a saturation change, an optional
// mask over the blurred part and a tint laid on top. Any thread; the results
// are at the screen scale.
class ImageEffects {
public:
    static std::shared_ptr<graphics::Image> applySubtleEffect(const graphics::Image& image);
    static std::shared_ptr<graphics::Image> applyLightEffect(const graphics::Image& image);
    static std::shared_ptr<graphics::Image> applyLightDarkEffect(const graphics::Image& image);
    static std::shared_ptr<graphics::Image> applyExtraLightEffect(const graphics::Image& image);
    static std::shared_ptr<graphics::Image> applyDarkEffect(const graphics::Image& image);
    // The colour at alpha 0.6 over a grey blur.
    static std::shared_ptr<graphics::Image> applyTintEffectWithColor(const graphics::Image& image,
                                                                     const base::Color& tintColor);

    // None, with a log line, for an image under one point on a side, an image
    // without a bitmap or a mask without one. The saturation change acts only
    // together with a blur; without one the image is redrawn unchanged.
    static std::shared_ptr<graphics::Image> applyBlurWithRadius(const graphics::Image& image, float blurRadius,
                                                                const std::optional<base::Color>& tintColor,
                                                                float saturationDeltaFactor,
                                                                const std::shared_ptr<graphics::Image>& maskImage);

    // The side of each of the three box passes for a blur radius in points on a
    // screen of the given scale: three boxes approximate a Gaussian of that
    // deviation. Always odd.
    static unsigned boxSize(float blurRadius, double screenScale);
    // The saturation matrix in 8.8 fixed point, rows and columns in the order
    // blue, green, red, alpha: output channel c = sum over i of input i x m[i][c] / 256.
    static std::array<std::int16_t, 16> saturationMatrix(float saturationDeltaFactor);
};
