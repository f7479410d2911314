#include <sqlite3.h>

int lowRows() { return sqlite3_libversion_number() > 0; }
