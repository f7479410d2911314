#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "base/Color.h"
#include "content/Filter.h"
#include "content/OverlayManager.h"

namespace contenttest {

// A GPU preset under its key, as the filters tray hands it over.
inline std::shared_ptr<Filter> preset(const std::string& key)
{
    return std::make_shared<Filter>("Test", key, true, base::Color::white(), false);
}

// A built-in overlay; the first is the clear item.
inline std::shared_ptr<Overlay> builtInOverlay(std::size_t index)
{
    const auto packages = OverlayManager::availablePackagesIn(OverlayManager::overlayPackages());
    return packages.front()->overlays().at(index);
}

}  // namespace contenttest
