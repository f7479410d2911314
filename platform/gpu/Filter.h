#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gpu/Operation.h"
#include "gpu/Uniform.h"
#include "graphics/Image.h"

namespace coreimage {
class Image;
}

namespace gpu {

class Framebuffer;

using Recipe = std::shared_ptr<const coreimage::Image>;
class ShaderProgram;

// A filter given by its fragment shader: a complete GLSL ES 3.00 source that
// follows `fragmentShaderPreamble` (ShaderSnippets.h) and usually starts with it.
// Its output has the size and scale of its first input. A filter of several
// inputs reads them as `inputImageTexture`, `inputImageTexture2`, ... and renders
// once each has its frame. Uniforms are set by name and kept for every run; a
// name the shader does not use is ignored. Set every uniform the shader reads:
// filters of one source share one program, so an unset uniform reads whatever
// was set last. A source that does not compile fails every run with Invalid and
// the compiler's message. A filter that also has CPU kernels (`cpuRecipe`)
// works on CPU frames where the context uses the CPU kernels; any other filter
// takes its inputs to the GPU.
class Filter : public Operation {
public:
    static std::shared_ptr<Filter> create(std::string fragmentShader, int inputCount = 1);

    void setUniform(const std::string& name, UniformValue value);
    // An image read by the shader as `uniform sampler2D <name>`, upright and in
    // straight colour like the inputs, sampled linearly with edges repeated.
    void setTexture(const std::string& name, std::shared_ptr<const graphics::Image> image);

    int nextAvailableInputIndex() const override;
    void setInputConnected(int index, bool connected) override;
    void setInputFramebuffer(std::shared_ptr<Framebuffer> framebuffer, int index) override;
    void newFrameReady(int index) override;
    void frameFailed(int index, const base::Error& error) override;

protected:
    Filter(std::string fragmentShader, int inputCount);

    // Makes the output frame from the inputs, with the context current. One
    // pass of the shader unless a filter needs more.
    virtual base::Result<std::shared_ptr<Framebuffer>> renderFrame(
        const std::vector<std::shared_ptr<Framebuffer>>& inputs);
    // The same work as CPU kernels: the output's recipe from the inputs'
    // recipes (upright, straight colour within each kernel as the shader sees
    // it). None, as here, for a filter that runs only as its shader.
    virtual Recipe cpuRecipe(const std::vector<Recipe>& inputs) const;

private:
    struct TextureUniform {
        std::shared_ptr<const graphics::Image> image;
        std::shared_ptr<Framebuffer> uploaded;
    };

    base::Result<std::shared_ptr<Framebuffer>> makeFrame(const std::vector<std::shared_ptr<Framebuffer>>& inputs);
    base::Result<std::shared_ptr<Framebuffer>> makeFrameOnGpu(const std::vector<std::shared_ptr<Framebuffer>>& inputs);
    base::Result<void> uploadTextures();
    void bindTextures(ShaderProgram& program, const std::vector<std::shared_ptr<Framebuffer>>& inputs);
    void applyUniforms(ShaderProgram& program) const;

    std::string fragmentShader_;
    std::map<std::string, UniformValue> uniforms_;
    std::map<std::string, TextureUniform> textures_;
    std::vector<std::shared_ptr<Framebuffer>> inputs_;
    std::vector<bool> received_;
    std::vector<bool> connected_;
};

}  // namespace gpu
