#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/Result.h"

namespace gpu {

// A linked program of the pipeline's vertex shader (one triangle over the whole
// frame) and a fragment shader, alive for the process. Needs the shared context
// current.
class ShaderProgram {
public:
    // Compiled once per source and kept for the process; Invalid, with the
    // compiler's message, when the source does not compile or link.
    static base::Result<std::shared_ptr<ShaderProgram>> forFragmentShader(const std::string& source);

    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned id() const { return id_; }
    // -1 when the program has no such active uniform.
    int uniformLocation(const std::string& name);

private:
    explicit ShaderProgram(unsigned id) : id_(id) {}

    unsigned id_;
    std::map<std::string, int> locations_;
};

}  // namespace gpu
