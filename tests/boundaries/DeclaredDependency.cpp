// The photo library links graphics: its headers are on the include path.
#include "graphics/Image.h"
