#include "low/private/Rows.h"

int privateRows() { return rowsVersion(); }
