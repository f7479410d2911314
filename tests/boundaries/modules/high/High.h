#pragma once

#include "low/Low.h"

inline int high() { return low() + 1; }
