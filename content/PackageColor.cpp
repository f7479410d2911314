#include "content/PackageColor.h"

#include "base/Log.h"

namespace content {

base::Color packageColor(const std::string& hex)
{
    if (const auto color = base::Color::fromHexString(hex))
        return color->withAlpha(1.0);
    base::log("Unreadable package colour %@", hex);
    return base::Color::black();
}

}  // namespace content
