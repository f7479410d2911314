#pragma once

inline int detail() { return 2; }
