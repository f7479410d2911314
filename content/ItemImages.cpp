#include "content/ItemImages.h"

#include <filesystem>

#include "base/Format.h"
#include "base/Log.h"
#include "content/ItemImageCache.h"
#include "foundation/Bundle.h"
#include "foundation/Paths.h"
#include "graphics/ImageCodec.h"
#include "graphics/NamedImages.h"

namespace content {

namespace {

const char* const kThumbnailSuffix = "_Thumbnail";

std::string documentsFile(const std::string& fileName)
{
    return (foundation::paths::documentsDirectory() / fileName).string();
}

double scaleFromFileName(const std::filesystem::path& path)
{
    const std::string stem = path.stem().string();
    if (stem.ends_with("@3x"))
        return 3.0;
    if (stem.ends_with("@2x"))
        return 2.0;
    return 1.0;
}

}  // namespace

ItemImageNames itemImageNames(const std::string& n, const std::string& folder, bool hosted,
                              ThumbnailFile thumbnailFile)
{
    ItemImageNames names;
    if (hosted) {
        names.imagePath = documentsFile(base::format("%@.png", n));
        const char* thumbnailFormat = thumbnailFile == ThumbnailFile::DoubleScale ? "%@%@@2x.png" : "%@%@.png";
        names.thumbImagePath = documentsFile(base::format(thumbnailFormat, n, kThumbnailSuffix));
    } else {
        names.imageName = base::format("%@/%@", folder, n);
        names.thumbImageName = base::format("%@/%@%@", folder, n, kThumbnailSuffix);
    }
    return names;
}

std::shared_ptr<graphics::Image> imageFromFile(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return nullptr;
    const auto image = graphics::decodeImage(std::filesystem::path(path));
    if (!image) {
        base::log("Item image %@ cannot be used: %@", path, image.error());
        return nullptr;
    }
    const double scale = scaleFromFileName(path);
    return scale == 1.0 ? *image : (*image)->withScale(scale, (*image)->orientation());
}

std::shared_ptr<graphics::Image> namedImage(const std::string& name)
{
    return graphics::imageNamed(name);
}

std::shared_ptr<graphics::Image> bundleFileImage(const std::string& name, ItemImageCache::Use use)
{
    if (name.empty())
        return nullptr;
    const auto path = foundation::Bundle::main().pathForResource(name, "png");
    return path ? ItemImageCache::sharedInstance().imageFromFile(path->string(), use) : nullptr;
}

std::shared_ptr<graphics::Image> namedImageOr(const std::string& name, const std::string& fallback)
{
    if (auto image = graphics::imageNamed(name))
        return image;
    return graphics::imageNamed(fallback);
}

std::shared_ptr<graphics::Image> purchaseImage(const std::string& folder, const std::string& name)
{
    return namedImageOr(base::format("%@/%@_PurchaseImage", folder, name), "Def_Purchase_Image");
}

}  // namespace content
