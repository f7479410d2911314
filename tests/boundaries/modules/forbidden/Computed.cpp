#define KADRIX_HEADER "low/Low.h"
#include KADRIX_HEADER

int computed() { return low(); }
