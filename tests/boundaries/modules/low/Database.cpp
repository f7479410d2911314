#include "low/private/Rows.h"

int lowRows() { return rowsVersion() > 0; }
