#include "gpu/ShaderProgram.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>

#include "base/Result.h"

namespace gpu {

namespace {

// A triangle that covers the frame; texture coordinate (0, 0) falls on the
// frame's first row, so rows keep their top-to-bottom order from upload to readback.
constexpr const char* vertexShaderSource = R"(#version 300 es
out vec2 textureCoordinate;
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    textureCoordinate = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string text(std::size_t(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

base::Result<GLuint> compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    const std::string log = infoLog(shader, false);
    glDeleteShader(shader);
    return base::Error::make(base::ErrorCode::Invalid, "a %s shader does not compile: %s",
                             type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
}

base::Result<GLuint> linkCompiled(GLuint vertex, GLuint fragment)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return program;
    const std::string log = infoLog(program, true);
    glDeleteProgram(program);
    return base::Error::make(base::ErrorCode::Invalid, "a shader program does not link: %s", log);
}

base::Result<GLuint> link(const std::string& fragmentSource)
{
    const auto vertex = compile(GL_VERTEX_SHADER, vertexShaderSource);
    const auto fragment = compile(GL_FRAGMENT_SHADER, fragmentSource.c_str());
    auto program = !vertex ? vertex : !fragment ? fragment : linkCompiled(*vertex, *fragment);
    if (vertex)
        glDeleteShader(*vertex);
    if (fragment)
        glDeleteShader(*fragment);
    return program;
}

}  // namespace

base::Result<std::shared_ptr<ShaderProgram>> ShaderProgram::forFragmentShader(const std::string& source)
{
    // Guarded by the context's lock, which every caller holds. Never freed: the
    // programs live as long as the context, which lives for the process. A
    // source that fails is kept with its error, so it is compiled only once.
    using Program = base::Result<std::shared_ptr<ShaderProgram>>;
    static auto* programs = new std::map<std::string, Program>();
    if (const auto found = programs->find(source); found != programs->end())
        return found->second;
    const auto id = link(source);
    Program program = id ? Program(std::shared_ptr<ShaderProgram>(new ShaderProgram(*id))) : Program(id.error());
    programs->emplace(source, program);
    return program;
}

int ShaderProgram::uniformLocation(const std::string& name)
{
    if (const auto found = locations_.find(name); found != locations_.end())
        return found->second;
    const int location = glGetUniformLocation(id_, name.c_str());
    locations_.emplace(name, location);
    return location;
}

}  // namespace gpu
