#pragma once

#include "private/Detail.h"

inline int exposed() { return detail(); }
