/*
 * Helpers shared by the core-image tests: building solid bitmaps, reading one pixel, running a
 * filter by name, rendering an image over its extent on one thread, and comparing bitmaps byte by
 * byte.
 */
#include "coreimage/CoreImageTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace coreimagetest {

std::shared_ptr<graphics::Bitmap> solidBitmap(int width, int height, const Rgba& color)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy(color.begin(), color.end(), bitmap->pixel(x, y));
    return bitmap;
}

Rgba pixelAt(const graphics::Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* p = bitmap.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

std::shared_ptr<const coreimage::Image> filtered(const std::string& name,
                                                 std::shared_ptr<const coreimage::Image> input,
                                                 const Inputs& inputs)
{
    const auto named = coreimage::Filter::named(name);
    EXPECT_TRUE(named) << name;
    // EXPECT rather than ASSERT lets the helper return a value; an unknown name records a failure
    // and yields nullptr.
    if (!named)
        return nullptr;
    const auto& filter = *named;
    EXPECT_TRUE(filter->setValue("inputImage", std::move(input)));
    for (const auto& [key, value] : inputs)
        EXPECT_TRUE(filter->setValue(key, value)) << name << " " << key;
    const auto output = filter->outputImage();
    EXPECT_TRUE(output) << name;
    // The result is nullptr when outputImage fails.
    return output.valueOr(nullptr);
}

std::shared_ptr<graphics::Bitmap> renderExtent(const coreimage::Image& image)
{
    // A fresh single-thread context on each call gives the reference rendering that the threaded
    // tests compare against.
    const auto context = coreimage::Context::create({.maximumThreads = 1});
    return context->render(image, image.extent()).value();
}

int largestDifference(const graphics::Bitmap& a, const graphics::Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.byteCount(); ++i)
        largest = std::max(largest, std::abs(int(a.data()[i]) - int(b.data()[i])));
    return largest;
}

}  // namespace coreimagetest
