#include "common/KXSizeCommon.h"

#include "common/Common.h"
#include "device/Device.h"

double KXSizeCommon::screenWidth()
{
    const auto screen = device::current().screen;
    return screen ? screen->bounds.width : 0;
}

double KXSizeCommon::editorTabBarHeight()
{
    return Common::isIphone5() ? 95 : 60;
}

double KXSizeCommon::editorTabBarButtonWidth()
{
    return Common::isIphone5() ? 71 : 60;
}

double KXSizeCommon::editorImageSize()
{
    const auto screen = device::current().screen;
    return screen ? screen->bounds.width * screen->scale : 0;
}
