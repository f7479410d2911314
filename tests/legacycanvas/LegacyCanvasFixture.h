/*
 * Provides the shared fixture for the older canvas tests. Each test starts with the application
 * active and the border and adjustment globals at their defaults. Teardown first runs the main
 * queue until idle and stops thumbnail fills, then restores the same globals, so queued work ends
 * inside the test that started it. makeCanvas builds a 320-point canvas of a layout type, sets the
 * recording owner as its delegate, adds it to the window and advances one frame. cell() picks a
 * cell by its position in the geometry's order.
 */
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "collage/CellBorderManager.h"
#include "dispatch/Testing.h"
#include "editor/CompositionFixture.h"
#include "effects/AdjustManager.h"
#include "legacycanvas/ImageLayoutManager.h"
#include "ui/UiFixture.h"

namespace legacytest {

// Writes down what the earlier canvas tells its owner.
class RecordingOwner : public ImageLayoutManagerDelegate {
public:
    // Records each cell that asks for an image, in the order the requests arrive.
    void imageLayoutManagerRequestsImageForCell(ImageLayoutManager&, const LayoutCell* cell) override
    {
        requests.push_back(cell);
    }
    // Both finish callbacks append a name, and waitForCallbacks counts these entries.
    void imageLayoutManagerfinishedApplyingFilters(ImageLayoutManager&) override { callbacks.push_back("filters"); }
    void imageLayoutManagerfinishedApplyingOverlays(ImageLayoutManager&) override { callbacks.push_back("overlays"); }

    std::vector<const LayoutCell*> requests;
    std::vector<std::string> callbacks;
};

// An earlier canvas in a window, GPU runs allowed.
class LegacyCanvasTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        device::setApplicationState(device::ApplicationState::Active);
        CellBorderManager::resetValue();
        AdjustManager::resetValues();
    }
    void TearDown() override
    {
        dispatch::testing::runMainQueueUntilIdle();
        editortest::stopThumbnailFills();
        device::setApplicationState(device::ApplicationState::Active);
        CellBorderManager::resetValue();
        AdjustManager::resetValues();
        UiTest::TearDown();
    }

    std::shared_ptr<ImageLayoutManager> makeCanvas(int type)
    {
        auto canvas = ImageLayoutManager::initWithFrame({0, 0, 320, 320}, type);
        canvas->setDelegate(owner);
        window->addSubview(canvas);
        ui::testing::advance(ui::testing::kFrame);
        return canvas;
    }
    void waitForCallbacks(std::size_t count)
    {
        // Runs the main queue until at least `count` callbacks have arrived or 60 seconds pass,
        // then drains what remains. A failure reports how many arrived.
        ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return owner->callbacks.size() >= count; },
                                                         std::chrono::seconds(60)))
            << owner->callbacks.size() << " callbacks of " << count;
        dispatch::testing::runMainQueueUntilIdle();
    }
    std::shared_ptr<LayoutCell> cell(const ImageLayoutManager& canvas, std::size_t index) const
    {
        // at() throws when the index is past the layout's last cell.
        return canvas.layoutGeometry()->allLayoutCells().at(index);
    }

    // Each test gets a fresh owner, so requests and callbacks never carry over between tests.
    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
};

}  // namespace legacytest
