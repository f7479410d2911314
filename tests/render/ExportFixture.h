/*
 * Test fixtures for export tests. PhotoLibrary writes the given encoded photos into a test folder,
 * opens a scanned store over them and installs it as the shared photo store until it is destroyed.
 * ExportTest builds on the composition fixture: it sets the global export size to 2048 for each
 * test and restores it afterwards, and exportComposition asks the manager for an export and blocks
 * until the editor has received it. rgbAt and EXPECT_RGB_NEAR sample an image at truncated
 * coordinates and report the actual colour when a check fails.
 */
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/KXSizeCommon.h"
#include "dispatch/Testing.h"
#include "editor/CompositionFixture.h"
#include "foundation/ScopedEnvironment.h"
#include "graphics/ImageCodec.h"
#include "photos/LibraryFixture.h"
#include "photos/Store.h"

namespace exporttest {

// A photo library of the test's own photos, shared while it lives.
class PhotoLibrary {
public:
    explicit PhotoLibrary(const std::map<std::string, graphics::EncodedData>& photos)
    {
        environment_.set("KADRIX_PHOTOS_PERMISSION", "authorized");
        // Each photo gets a distinct age, counting down from photos.size() to 1 in the map's name
        // order.
        int age = int(photos.size());
        for (const auto& [name, bytes] : photos)
            photostest::writeFile(folder_.root() / name, bytes, age--);
        // The store is opened only after every file is written, so its scan can include each
        // photo.
        store_ = folder_.openScanned();
        photos::Store::setShared(store_);
    }
    ~PhotoLibrary()
    {
        // Queued main-queue work runs before the shared store is cleared, so those tasks still
        // find it.
        dispatch::testing::runMainQueueUntilIdle();
        photos::Store::setShared(nullptr);
    }
    // The photo as the picker hands it to the editor: at the editor's working size.
    std::shared_ptr<graphics::Image> editorCopy(const std::string& name) const
    {
        return graphics::decodeThumbnail(folder_.root() / name, int(KXSizeCommon::editorImageSize())).value();
    }
    LibraryIdentifier identifier(const std::string& name) const
    {
        // A linear search by path. An unknown name records a non-fatal failure and returns an
        // empty identifier, so the test goes on.
        for (const auto& record : store_->assets())
            if (record.path == name)
                return record.localIdentifier();
        ADD_FAILURE() << "no photo " << name;
        return std::string();
    }

private:
    testsupport::ScopedEnvironment environment_;
    photostest::LibraryFolder folder_;
    std::shared_ptr<photos::Store> store_;
};

// The composition tests' controller, exporting at 2048 pixels from a 320-point screen.
class ExportTest : public editortest::CompositionTest {
protected:
    void SetUp() override
    {
        editortest::CompositionTest::SetUp();
        // The global size is saved here and restored in TearDown, so later tests see the original
        // value.
        savedExportSize_ = Common::exportImageSize();
        Common::setExportImageSize(2048);
    }
    void TearDown() override
    {
        Common::setExportImageSize(savedExportSize_);
        editortest::CompositionTest::TearDown();
    }

    // Asks for the export and waits for it.
    std::shared_ptr<graphics::Image> exportComposition()
    {
        // The count is read before the request, so the wait is for this export and not for an
        // earlier one.
        const int before = editor->exportCount;
        manager->generateExportImage();
        waitForExports(before + 1);
        return editor->exports.back();
    }

    double savedExportSize_ = 0;
};

inline photostest::Rgb rgbAt(const graphics::Image& image, double x, double y)
{
    // Coordinates are truncated, so 255 * 6.4 = 1632.0 samples pixel 1632.
    return photostest::pixelAt(image, int(x), int(y));
}

inline std::string describe(photostest::Rgb c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Each channel within the tolerance.
#define EXPECT_RGB_NEAR(image, x, y, expected, tolerance)                                                              \
    EXPECT_TRUE(photostest::near(exporttest::rgbAt(image, x, y), expected, tolerance))                                 \
        << "at (" << (x) << ", " << (y) << "): " << exporttest::describe(exporttest::rgbAt(image, x, y))

}  // namespace exporttest
