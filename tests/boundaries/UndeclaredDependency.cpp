// The photo library does not link the user interface: this must not compile.
#include "ui/View.h"
