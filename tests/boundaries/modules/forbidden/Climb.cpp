#include <../kadrix_low/low/Low.h>

int climbed() { return low(); }
