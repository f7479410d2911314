#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <chrono>

#include "base/Geometry.h"
#include "base/Value.h"
#include "content/KXCacheManager.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "collage/KXCollage.h"
#include "dispatch/Testing.h"
#include "ui/AlertView.h"
#include "ui/Testing.h"
#include "ui/Window.h"

namespace editortest {

// A photo in the first cell starts the tray previews in the background; they end with the test.
inline void stopThumbnailFills()
{
    auto& caches = KXCacheManager::sharedManager();
    caches.clearThumb();
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil(
        [&] {
            return caches.filterThumbCache()->fillsRunning() == 0 && caches.overlayThumbCache()->fillsRunning() == 0;
        },
        std::chrono::seconds(60)));
}

// Taps the button of the alert on screen with that title.
inline ::testing::AssertionResult tapAlertButton(ui::Window& window, const std::string& title)
{
    const auto alert = ui::AlertView::visibleAlert();
    if (!alert)
        return ::testing::AssertionFailure() << "no alert";
    for (int i = 0; alert->buttonAtIndex(i); ++i)
        if (alert->buttonTitleAtIndex(i) == title) {
            const auto& button = *alert->buttonAtIndex(i);
            if (!ui::testing::tap(window, button.convertPoint(button.bounds().center(), nullptr)))
                return ::testing::AssertionFailure() << "the tap on " << title << " went nowhere";
            return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure() << "no button " << title;
}

// A layout of rectangles given by their corners in the unit square.
inline std::shared_ptr<KXCollage> collageOf(const std::vector<base::Rect>& cells)
{
    base::Value::Array cellArray;
    for (const auto& r : cells) {
        base::Value::Array edges;
        for (const base::Point p : {r.origin, base::Point{r.maxX(), r.minY()}, base::Point{r.maxX(), r.maxY()},
                                    base::Point{r.minX(), r.maxY()}})
        {
            base::Value::Dictionary point;
            point.emplace("xPos", p.x);
            point.emplace("yPos", p.y);
            edges.emplace_back(std::move(point));
        }
        cellArray.emplace_back(std::move(edges));
    }
    return KXCollage::collageWithCollageDict(base::Value::Dictionary{
        {"CollageName", "test"}, {"CellsNumber", std::int64_t(cells.size())}, {"Cells", cellArray}});
}

inline std::shared_ptr<KXCollage> halves()
{
    return collageOf({{0, 0, 0.5, 1}, {0.5, 0, 0.5, 1}});
}

inline std::shared_ptr<KXCollage> quarters()
{
    return collageOf({{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}});
}

// A 320-point wide screen for the length of a test.
class NarrowScreen {
public:
    NarrowScreen()
    {
        device::DeviceProfile profile = saved_;
        profile.screen = device::Screen{{320, 568}, 2};
        device::setCurrent(profile);
    }
    ~NarrowScreen() { device::setCurrent(saved_); }

private:
    device::DeviceProfile saved_ = device::current();
};

}  // namespace editortest
