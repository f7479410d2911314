#include <low/Low.h>

int angled() { return low(); }
