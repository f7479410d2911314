#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "coreimage/Filter.h"
#include "effects/KXImageFilterManager.h"
#include "gpu/GpuTestSupport.h"
#include "support/TemporaryDirectory.h"

using namespace gputest;

namespace {

// A 17-point cube whose entries map each colour to `map` of it.
std::vector<float> cube(const std::function<Rgba(Rgba)>& map)
{
    const int n = KXImageFilterManager::cubeDimension;
    std::vector<float> entries;
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                const Rgba c = map({r / double(n - 1), g / double(n - 1), b / double(n - 1)});
                entries.insert(entries.end(), {float(c.r), float(c.g), float(c.b), 1.0f});
            }
    return entries;
}

std::string writeCube(const std::filesystem::path& path, const std::vector<float>& entries, std::size_t bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(entries.data()), std::streamsize(bytes));
    return path.string();
}

}  // namespace

TEST(KXImageFilterManager, CubeFileColoursTheImageAndKeepsItsOrientation)
{
    testsupport::TemporaryDirectory folder;
    const auto invert = [](Rgba c) { return Rgba{1 - c.r, 1 - c.g, 1 - c.b, c.a}; };
    const auto path = writeCube(folder.path() / "invert.cube", cube(invert), KXImageFilterManager::cubeDataLength);
    const auto input = makeImage(8, 4, [](int x, int y) { return Rgba{x / 7.0, y / 3.0, 0.25}; }, 2.0,
                                 graphics::Orientation::Down);
    KXImageFilterManager manager;
    const auto output = manager.filterImageWithCIFilter(input, manager.filterForLutAtPath(path));
    ASSERT_TRUE(output);
    EXPECT_EQ(output->orientation(), graphics::Orientation::Down);
    EXPECT_EQ(output->scale(), 2.0);
    expectEveryPixel(*input, *output, invert);
}

TEST(KXImageFilterManager, CubeOfTheWrongLengthIsRefusedBeforeUse)
{
    testsupport::TemporaryDirectory folder;
    const auto entries = cube([](Rgba c) { return c; });
    const std::size_t lengths[] = {0, KXImageFilterManager::cubeDataLength - 4, KXImageFilterManager::cubeDataLength / 2};
    for (std::size_t length : lengths) {
        base::LogCapture log;
        KXImageFilterManager manager;
        EXPECT_EQ(manager.filterForLutAtPath(writeCube(folder.path() / "short.cube", entries, length)), nullptr);
        EXPECT_TRUE(log.contains("where 17 points need 78608")) << length;
    }
    std::vector<float> longer = entries;
    longer.resize(entries.size() * 2);
    EXPECT_EQ(KXImageFilterManager().filterForLutAtPath(
                  writeCube(folder.path() / "long.cube", longer, longer.size() * sizeof(float))),
              nullptr);
}

TEST(KXImageFilterManager, WithoutAUsableCubeTheImageComesBackItself)
{
    const auto input = makeSolid(4, 4, {0.1, 0.2, 0.3});
    KXImageFilterManager manager;
    base::LogCapture log;
    // The catalogue's filters carry no cube path.
    EXPECT_EQ(manager.filterImage(input, FilterDescription{"Original_1", true, {}}), input);
    EXPECT_TRUE(log.contains("KXImageFilterManager: no colour cube at"));
}
