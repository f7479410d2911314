#include "high/High.h"

int twiceHigh() { return 2 * high(); }
