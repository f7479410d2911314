/*
 * Looks the key up in the main bundle's CWCamera table.
 */
#include "camera/CWCameraLocalizedString.h"

#include "foundation/Bundle.h"

std::string CWCameraLocalizedString(const std::string& key)
{
    return foundation::Bundle::main().localizedString(key, {}, "CWCamera");
}
