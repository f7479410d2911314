#include "graphics/NamedImages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "base/Format.h"
#include "base/Log.h"
#include "foundation/Bundle.h"
#include "graphics/ImageCodec.h"
#include "graphics/ScreenScale.h"

namespace graphics {

namespace {

constexpr int kHighestVariantScale = 3;

struct ResourceName {
    std::string folder;
    std::string stem;
    std::string type;
};

ResourceName resourceName(const std::string& name)
{
    const std::filesystem::path path(name);
    const std::string extension = path.extension().string();
    return {path.parent_path().string(), path.stem().string(), extension.empty() ? "png" : extension.substr(1)};
}

// The screen scale's variant first, then the others from the highest down.
std::vector<int> variantScales()
{
    const int preferred = std::clamp(int(std::lround(screenScale())), 1, kHighestVariantScale);
    std::vector<int> scales{preferred};
    for (int scale = kHighestVariantScale; scale >= 1; --scale) {
        if (scale != preferred)
            scales.push_back(scale);
    }
    return scales;
}

std::shared_ptr<Image> loadVariant(const ResourceName& name, const foundation::Bundle& bundle)
{
    for (const int scale : variantScales()) {
        const std::string stem = scale == 1 ? name.stem : base::format("%@@%dx", name.stem, scale);
        const auto path = bundle.pathForResource(stem, name.type, name.folder);
        if (!path)
            continue;
        const auto image = decodeImage(*path);
        if (!image) {
            base::log("The bundle image %@ cannot be used: %@", path->string(), image.error());
            return nullptr;
        }
        return (*image)->withScale(scale, (*image)->orientation());
    }
    return nullptr;
}

struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Image>> images;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

}  // namespace

std::shared_ptr<Image> imageNamed(const std::string& name)
{
    return imageNamed(name, foundation::Bundle::main());
}

std::shared_ptr<Image> imageNamed(const std::string& name, const foundation::Bundle& bundle)
{
    if (name.empty())
        return nullptr;
    const ResourceName resource = resourceName(name);
    // "star" and "star.png" are one image.
    const std::string key = base::format("%@\n%@\n%@.%@\n%g", bundle.root().string(), resource.folder, resource.stem,
                                         resource.type, screenScale());
    Cache& shared = cache();
    {
        std::lock_guard lock(shared.mutex);
        if (const auto it = shared.images.find(key); it != shared.images.end())
            return it->second;
    }
    // Decoded outside the lock: two threads may both decode a first request, and one result is kept.
    auto image = loadVariant(resource, bundle);
    if (!image)
        return nullptr;
    std::lock_guard lock(shared.mutex);
    return shared.images.emplace(key, std::move(image)).first->second;
}

void purgeNamedImages()
{
    std::lock_guard lock(cache().mutex);
    cache().images.clear();
}

}  // namespace graphics
