#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "ui/OffscreenHost.h"
#include "ui/Testing.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

// A window in an offscreen host on virtual time.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::testing::setUp();
        window = ui::Window::create();
        host = std::make_unique<ui::OffscreenHost>(window);
        ui::testing::advance(0);
    }

    void TearDown() override
    {
        ui::testing::advance(1);
        host.reset();
    }

    // A plain screen at the root of the key window, for screens presented over it.
    std::shared_ptr<ui::ViewController> showPlainRoot()
    {
        window->makeKeyAndVisible();
        auto root = ui::ViewController::create();
        window->setRootViewController(root);
        return root;
    }

    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::OffscreenHost> host;
};

// A one-colour image of a size in pixels.
inline std::shared_ptr<graphics::Image> solidImage(int width, int height, base::Color c, double scale = 1)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = std::uint8_t(c.red * c.alpha * 255 + 0.5);
            p[1] = std::uint8_t(c.green * c.alpha * 255 + 0.5);
            p[2] = std::uint8_t(c.blue * c.alpha * 255 + 0.5);
            p[3] = std::uint8_t(c.alpha * 255 + 0.5);
        }
    return graphics::Image::create(bitmap, scale);
}

inline void expectColorNear(const base::Color& actual, const base::Color& expected, double tolerance = 0.02)
{
    EXPECT_NEAR(actual.red, expected.red, tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.green, expected.green, tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << base::describe(actual);
}

// Where a mouse passes, in whole points, going from `from` to `to` one point at a time.
inline std::vector<base::Point> pointerLine(base::Point from, base::Point to)
{
    const int steps = int(std::ceil(std::hypot(to.x - from.x, to.y - from.y)));
    std::vector<base::Point> path;
    for (int i = 1; i <= steps; ++i)
        path.push_back({std::round(from.x + (to.x - from.x) * i / steps), std::round(from.y + (to.y - from.y) * i / steps)});
    return path;
}

// Where a mouse passes, in whole points, going round `center` at `radius` from angle 0 through
// `turn` (clockwise on the screen), a degree at a time.
inline std::vector<base::Point> pointerArc(base::Point center, double radius, double turn)
{
    const int steps = int(std::ceil(std::abs(turn) * 180 / std::numbers::pi));
    std::vector<base::Point> path;
    for (int i = 0; i <= steps; ++i) {
        const double angle = turn * i / steps;
        path.push_back({std::round(center.x + radius * std::cos(angle)), std::round(center.y + radius * std::sin(angle))});
    }
    return path;
}
