#pragma once

#include <sqlite3.h>

inline int leakedVersion() { return sqlite3_libversion_number(); }
