#pragma once

#include <array>
#include <variant>
#include <vector>

namespace gpu {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
// Matrices are written row by row, as on paper: the shader's `m * v` is the
// usual matrix product with these rows.
using Mat3 = std::array<float, 9>;
using Mat4 = std::array<float, 16>;
using FloatArray = std::vector<float>;

// The value of a shader uniform: float, int, vec2, vec3, vec4, mat3, mat4 or float[].
using UniformValue = std::variant<float, int, Vec2, Vec3, Vec4, Mat3, Mat4, FloatArray>;

}  // namespace gpu
