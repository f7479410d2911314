#pragma once

inline int net() { return 3; }
