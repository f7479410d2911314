#include "content/FontManager.h"

namespace {

const char* const kTitle = "freeFonts_1";

}  // namespace

FontManager::Packages FontManager::fontPackages()
{
    return {FontPackage::freePackage(kTitle)};
}

std::shared_ptr<Font> FontManager::defaultFont()
{
    return FontPackage::freePackage(kTitle)->fonts().front();
}
