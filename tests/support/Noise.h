#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

// Bytes that do not repeat, so that deflate cannot shrink them away.
std::vector<std::uint8_t> noise(std::size_t size);

}  // namespace testsupport
