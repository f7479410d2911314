#pragma once

inline int sensors() { return 4; }
