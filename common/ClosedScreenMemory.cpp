#include "common/ClosedScreenMemory.h"

#include "device/Memory.h"
#include "dispatch/Dispatch.h"
#include "graphics/NamedImages.h"

void releaseClosedScreenMemory()
{
    graphics::purgeNamedImages();
    // One turn of the main queue later the closing screen has been destroyed.
    dispatch::async(dispatch::mainQueue(), [] {
        dispatch::async(dispatch::globalQueue(dispatch::Priority::Background), device::returnFreedMemory);
    });
}
