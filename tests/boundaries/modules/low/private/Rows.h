#pragma once

#include <sqlite3.h>

inline int rowsVersion() { return sqlite3_libversion_number(); }
