/*
 * Gives the large tray the full screen width by 150 and the item cell size values 85 and 95.
 */
#include "editor/trays/KXDoubleTrayWSelLarge.h"

#include "common/KXSizeCommon.h"

base::Size KXDoubleTrayWSelLarge::bestFrameSize()
{
    return {KXSizeCommon::screenWidth(), 150};
}

void KXDoubleTrayWSelLarge::setSizeValues()
{
    IDDoubleTrayWSelection::setSizeValues(85, 95);
}
