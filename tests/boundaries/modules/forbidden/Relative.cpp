#include "../low/Low.h"

int relative() { return low(); }
