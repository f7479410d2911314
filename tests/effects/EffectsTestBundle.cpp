#include "EffectsTestBundle.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "support/TemporaryDirectory.h"

namespace effectstest {

namespace {

std::filesystem::path& builtBundlePath()
{
    static std::filesystem::path path;
    return path;
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Four straight curves: composite, red, green, blue.
std::vector<std::uint8_t> identityCurves()
{
    std::vector<std::uint8_t> bytes = {0, 4, 0, 4};
    for (int curve = 0; curve < 4; ++curve)
        bytes.insert(bytes.end(), {0, 2, 0, 0, 0, 0, 0, 255, 0, 255});
    return bytes;
}

std::vector<std::uint8_t> identityLookup()
{
    auto bitmap = std::make_shared<graphics::Bitmap>(512, 512);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            const int square = (y / 64) * 8 + x / 64;
            p[0] = std::uint8_t(std::lround((x % 64) * 255.0 / 63));
            p[1] = std::uint8_t(std::lround((y % 64) * 255.0 / 63));
            p[2] = std::uint8_t(std::lround(square * 255.0 / 63));
            p[3] = 255;
        }
    }
    return *graphics::encodePNG(*graphics::Image::create(bitmap));
}

// A bundle of identity resources for two presets, and none for the others,
// made the main bundle before any test reads it.
class IdentityBundle : public testing::Environment {
public:
    void SetUp() override
    {
        if (const char* built = std::getenv("KADRIX_BUNDLE"))
            builtBundlePath() = built;
        writeFile(folder_.path() / "crossprocess.acv", identityCurves());
        writeFile(folder_.path() / "lookup_amatorka.png", identityLookup());
        setenv("KADRIX_BUNDLE", folder_.path().c_str(), 1);
    }

private:
    testsupport::TemporaryDirectory folder_;
};

[[maybe_unused]] testing::Environment* const identityBundle = testing::AddGlobalTestEnvironment(new IdentityBundle);

}  // namespace

const std::filesystem::path& builtBundle()
{
    return builtBundlePath();
}

}  // namespace effectstest
