#pragma once

#include <cstdint>
#include <string>

// The device details a support e-mail carries: the program, its export size
// and the machine it runs on, one fact a line.
class SystemDetailsManager {
public:
    static std::string getSystemDetailsString();
    // Disk space as the details show it ("12.34 GB").
    static std::string formattedDiskSpace(std::uint64_t bytes);
};
