#include <sqlite3.h>

int database() { return sqlite3_libversion_number(); }
