#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collage/CellBorderManager.h"
#include "content/KXCacheManager.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "editor/EditorTestSupport.h"
#include "editor/KXLayoutManager.h"
#include "effects/AdjustManager.h"
#include "graphics/Bitmap.h"
#include "support/SamePixels.h"
#include "ui/UiFixture.h"

namespace editortest {

// Writes down what the composition controller tells the editor.
class RecordingEditor : public KXLayoutManagerDelegate {
public:
    void layoutManagerRequestedImageForlayerAtCellAtIndex(KXLayoutManager&, int index) override
    {
        requests.push_back(index);
    }
    void layoutManagerfinishedApplyingFilters(KXLayoutManager&) override { callbacks.push_back("filters"); }
    void layoutManagerfinishedApplyingOverlays(KXLayoutManager&) override { callbacks.push_back("overlays"); }
    void layoutManagerFinishedExportingImage(KXLayoutManager&, std::shared_ptr<graphics::Image> image) override
    {
        exports.push_back(std::move(image));
        ++exportCount;
    }

    std::vector<int> requests;
    std::vector<std::string> callbacks;
    std::vector<std::shared_ptr<graphics::Image>> exports;
    int exportCount = 0;
};

// A picture whose colour changes across it, so that effects and placement show.
inline std::shared_ptr<graphics::Image> gradientImage(int width, int height)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = std::uint8_t(40 + 180 * x / std::max(1, width - 1));
            p[1] = std::uint8_t(200 - 150 * y / std::max(1, height - 1));
            p[2] = 90;
            p[3] = 255;
        }
    return graphics::Image::create(bitmap);
}

using testpixels::maxDifference;

// A composition controller with its canvas in a window, on a 320-point screen, GPU runs allowed.
class CompositionTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        device::setApplicationState(device::ApplicationState::Active);
        CellBorderManager::resetValue();
        AdjustManager::resetValues();
        manager = KXLayoutManager::create();
        manager->setDelegate(editor);
        canvas = manager->layoutViewWithFrame({0, 0, 320, 440});
        window->addSubview(canvas);
        ui::testing::advance(ui::testing::kFrame);
    }
    void TearDown() override
    {
        settle();
        stopThumbnailFills();
        device::setApplicationState(device::ApplicationState::Active);
        CellBorderManager::resetValue();
        AdjustManager::resetValues();
        UiTest::TearDown();
    }

    // Runs the main queue until the editor has heard `count` pass callbacks in all.
    void waitForCallbacks(std::size_t count)
    {
        ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return editor->callbacks.size() >= count; },
                                                         std::chrono::seconds(60)))
            << editor->callbacks.size() << " callbacks of " << count;
        dispatch::testing::runMainQueueUntilIdle();
    }
    void waitForExports(int count)
    {
        ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return editor->exportCount >= count; },
                                                         std::chrono::seconds(120)));
    }
    void settle() { dispatch::testing::runMainQueueUntilIdle(); }
    // Both chosen one right after the other, before either pass has run; waits for both passes.
    void chooseFilterAndOverlay(std::shared_ptr<Filter> filter, std::shared_ptr<Overlay> overlay, bool filterFirst)
    {
        editor->callbacks.clear();
        if (filterFirst) {
            manager->applyFilter(std::move(filter));
            manager->applyOverlay(std::move(overlay));
        } else {
            manager->applyOverlay(std::move(overlay));
            manager->applyFilter(std::move(filter));
        }
        waitForCallbacks(2);
    }

    const std::shared_ptr<KXCollageCellData>& cell(int index) const { return manager->cellsData()[std::size_t(index)]; }
    std::shared_ptr<const graphics::Image> shown(int index) const
    {
        return canvas->cellLayers()[std::size_t(index)]->imageLayer()->contents();
    }

    NarrowScreen screen;
    std::shared_ptr<RecordingEditor> editor = std::make_shared<RecordingEditor>();
    std::shared_ptr<KXLayoutManager> manager;
    std::shared_ptr<KXLayoutView> canvas;
};

}  // namespace editortest
