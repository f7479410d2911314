#pragma once

#include <string_view>

namespace gpu {

// What every fragment shader of the pipeline starts with (GLSL ES 3.00). The
// input frame's texture is `inputImageTexture` (a second input's
// `inputImageTexture2`, and so on), holding straight, not premultiplied, colour
// with row 0 at the top; `textureCoordinate` runs from (0, 0) at the top left to
// (1, 1) at the bottom right; the shader writes straight colour to `fragColor`.
inline constexpr std::string_view fragmentShaderPreamble = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 textureCoordinate;
out vec4 fragColor;
uniform sampler2D inputImageTexture;
)";

// `texelAt(p)`: the input's pixel at integer position p, edges repeated outward.
// For filters whose output has the input's size, `ivec2(gl_FragCoord.xy)` is the
// pixel being written.
inline constexpr std::string_view texelAtFunction = R"(
vec4 texelAt(ivec2 p)
{
    return texelFetch(inputImageTexture, clamp(p, ivec2(0), textureSize(inputImageTexture, 0) - 1), 0);
}
)";

inline constexpr std::string_view passThroughShaderBody = R"(
void main()
{
    fragColor = texture(inputImageTexture, textureCoordinate);
}
)";

}  // namespace gpu
