#include "device/Memory.h"

#include <malloc.h>

namespace device {

void returnFreedMemory()
{
    malloc_trim(0);
}

}  // namespace device
