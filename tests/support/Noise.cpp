#include "support/Noise.h"

namespace testsupport {

std::vector<std::uint8_t> noise(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 2463534242u;
    for (auto& byte : bytes) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        byte = std::uint8_t(state);
    }
    return bytes;
}

}  // namespace testsupport
