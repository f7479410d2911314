/*
 * Drives a shader filter through the Operation protocol. Inputs arrive by index through
 * setInputFramebuffer and newFrameReady; once every index has reported, makeFrame builds the
 * output. It uses a CPU recipe when all inputs are CPU frames and the subclass gives one, and
 * otherwise renders on the GPU under a Context::Scope. The GPU pass fetches the program for the
 * source and uploads the extra textures once. It then binds a new output framebuffer, binds the
 * inputs and then the named textures to consecutive units, applies the stored uniforms and draws.
 * Failures travel downstream through sendFailureToTargets in place of a frame.
 */
#include "gpu/Filter.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <utility>

#include "gpu/Context.h"
#include "gpu/Framebuffer.h"
#include "gpu/ShaderProgram.h"

namespace gpu {

namespace {

std::string inputTextureName(std::size_t index)
{
    // Index 0 gives inputImageTexture, index 1 inputImageTexture2, and index 2 inputImageTexture3.
    return index == 0 ? "inputImageTexture" : "inputImageTexture" + std::to_string(index + 1);
}

// Dispatches on the variant's held type to the matching glUniform call, so the program must
// already be in use.
void applyUniform(int location, const UniformValue& value)
{
    struct Apply {
        int location;
        void operator()(float v) const { glUniform1f(location, v); }
        void operator()(int v) const { glUniform1i(location, v); }
        void operator()(const Vec2& v) const { glUniform2fv(location, 1, v.data()); }
        void operator()(const Vec3& v) const { glUniform3fv(location, 1, v.data()); }
        void operator()(const Vec4& v) const { glUniform4fv(location, 1, v.data()); }
        // Transposed because the rows are given row by row and GL keeps columns.
        void operator()(const Mat3& v) const { glUniformMatrix3fv(location, 1, GL_TRUE, v.data()); }
        void operator()(const Mat4& v) const { glUniformMatrix4fv(location, 1, GL_TRUE, v.data()); }
        // An array uniform is set from the location of its first element, with as many elements as
        // the vector holds.
        void operator()(const FloatArray& v) const { glUniform1fv(location, GLsizei(v.size()), v.data()); }
    };
    std::visit(Apply{location}, value);
}

}  // namespace

std::shared_ptr<Filter> Filter::create(std::string fragmentShader, int inputCount)
{
    return std::shared_ptr<Filter>(new Filter(std::move(fragmentShader), inputCount));
}

// At least one slot exists even for an inputCount of 0 or less. The three vectors share that
// length, which every index check below relies on.
Filter::Filter(std::string fragmentShader, int inputCount)
    : fragmentShader_(std::move(fragmentShader)),
      inputs_(std::size_t(std::max(inputCount, 1))),
      received_(inputs_.size(), false),
      connected_(inputs_.size(), false)
{
}

void Filter::setUniform(const std::string& name, UniformValue value)
{
    uniforms_[name] = std::move(value);
}

void Filter::setTexture(const std::string& name, std::shared_ptr<const graphics::Image> image)
{
    // Replacing a texture drops its earlier upload, so the next run uploads the new image.
    textures_[name] = {std::move(image), nullptr};
}

int Filter::nextAvailableInputIndex() const
{
    const auto free = std::find(connected_.begin(), connected_.end(), false);
    // When every slot is connected the last index is returned. Example: with 2 slots both taken
    // the result is 1, so an extra connection lands on the last slot.
    return free == connected_.end() ? int(connected_.size()) - 1 : int(free - connected_.begin());
}

void Filter::setInputConnected(int index, bool connected)
{
    if (index >= 0 && std::size_t(index) < connected_.size())
        connected_[std::size_t(index)] = connected;
}

void Filter::setInputFramebuffer(std::shared_ptr<Framebuffer> framebuffer, int index)
{
    if (index >= 0 && std::size_t(index) < inputs_.size())
        inputs_[std::size_t(index)] = std::move(framebuffer);
}

void Filter::newFrameReady(int index)
{
    if (index < 0 || std::size_t(index) >= received_.size())
        return;
    received_[std::size_t(index)] = true;
    // Waits until every slot has reported; a repeated report from the same slot only keeps it
    // marked.
    if (std::find(received_.begin(), received_.end(), false) != received_.end())
        return;
    // Reset before rendering, so the next round starts empty even if this one fails.
    std::fill(received_.begin(), received_.end(), false);
    // Let go of the inputs before passing the output on, so a long chain holds
    // only the frames it still needs.
    const std::vector<std::shared_ptr<Framebuffer>> inputs = std::exchange(inputs_, decltype(inputs_)(inputs_.size()));
    // A slot that reported without a framebuffer ends the round with neither a frame nor a failure
    // sent downstream.
    if (std::find(inputs.begin(), inputs.end(), nullptr) != inputs.end())
        return;
    const auto output = makeFrame(inputs);
    if (!output)
        return sendFailureToTargets(output.error());
    sendFrameToTargets(*output);
}

void Filter::frameFailed(int index, const base::Error& error)
{
    if (index < 0 || std::size_t(index) >= received_.size())
        return;
    // A failure on any valid input abandons the whole round, dropping frames already received on
    // the other inputs.
    std::fill(received_.begin(), received_.end(), false);
    inputs_ = decltype(inputs_)(inputs_.size());
    sendFailureToTargets(error);
}

base::Result<std::shared_ptr<Framebuffer>> Filter::makeFrame(const std::vector<std::shared_ptr<Framebuffer>>& inputs)
{
    // The CPU path is taken only when every input is a CPU frame. A single GPU input sends the
    // work to the GPU, where the CPU inputs are uploaded.
    const bool onCpu = std::all_of(inputs.begin(), inputs.end(), [](const auto& input) { return input->isOnCpu(); });
    if (onCpu) {
        std::vector<Recipe> recipes;
        for (const auto& input : inputs)
            recipes.push_back(input->recipe());
        // A null recipe, which is the base class default, falls through to the GPU even for CPU
        // inputs.
        if (Recipe recipe = cpuRecipe(recipes)) {
            const Framebuffer& first = *inputs.front();
            // Passed as not computed, so Framebuffer::computed will render this recipe into an
            // image when it is asked to.
            return Framebuffer::createOnCpu(std::move(recipe), first.width(), first.height(), first.scale(), false);
        }
    }
    return makeFrameOnGpu(inputs);
}

base::Result<std::shared_ptr<Framebuffer>> Filter::makeFrameOnGpu(const std::vector<std::shared_ptr<Framebuffer>>& inputs)
{
    // The scope keeps the context current and locked until return, covering the uploads, the
    // render and any frame released inside.
    Context::Scope scope;
    if (!scope)
        return scope.error();
    std::vector<std::shared_ptr<Framebuffer>> textures;
    for (const auto& input : inputs) {
        // CPU frames are rendered to an image and uploaded; GPU frames pass through unchanged.
        auto texture = Framebuffer::onGpu(input);
        if (!texture)
            return texture.error();
        textures.push_back(std::move(*texture));
    }
    return renderFrame(textures);
}

Recipe Filter::cpuRecipe(const std::vector<Recipe>&) const
{
    return nullptr;
}

base::Result<std::shared_ptr<Framebuffer>> Filter::renderFrame(const std::vector<std::shared_ptr<Framebuffer>>& inputs)
{
    const auto program = ShaderProgram::forFragmentShader(fragmentShader_);
    if (!program)
        return program.error();
    // Uploads first: making a texture rebinds the active unit.
    if (auto uploaded = uploadTextures(); !uploaded)
        return uploaded.error();
    const auto& first = *inputs.front();
    // The output takes the first input's size and scale, and may reuse an idle texture of that
    // size.
    auto output = Framebuffer::create(first.width(), first.height(), first.scale());
    if (!output)
        return output.error();
    // Binding also sets the viewport to the output's size.
    if (auto bound = (*output)->bindAsTarget(); !bound)
        return bound.error();
    glUseProgram((*program)->id());
    bindTextures(**program, inputs);
    applyUniforms(**program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return output;
}

base::Result<void> Filter::uploadTextures()
{
    for (auto& [name, texture] : textures_) {
        // Each texture is uploaded once and reused on later runs until setTexture replaces its
        // image.
        if (texture.uploaded)
            continue;
        if (!texture.image)
            return base::Error::make(base::ErrorCode::Invalid, "the filter's texture \"%s\" has no image", name);
        auto uploaded = Framebuffer::createFromImage(*texture.image);
        if (!uploaded)
            return base::Error::make(uploaded.error().code, "the filter's texture \"%s\" has no usable image: %@",
                                     name, uploaded.error());
        texture.uploaded = std::move(*uploaded);
    }
    return {};
}

void Filter::bindTextures(ShaderProgram& program, const std::vector<std::shared_ptr<Framebuffer>>& inputs)
{
    // Inputs take units 0 to n - 1 in index order, and the named textures follow in the map's name
    // order. Each sampler uniform is set to its unit.
    int unit = 0;
    const auto bind = [&](const std::string& name, const Framebuffer& frame) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, frame.texture());
        glUniform1i(program.uniformLocation(name), unit);
        ++unit;
    };
    for (std::size_t i = 0; i < inputs.size(); ++i)
        bind(inputTextureName(i), *inputs[i]);
    for (const auto& [name, texture] : textures_)
        bind(name, *texture.uploaded);
}

void Filter::applyUniforms(ShaderProgram& program) const
{
    for (const auto& [name, value] : uniforms_) {
        const int location = program.uniformLocation(name);
        // A location of -1 means the shader does not use the name, so the uniform is skipped.
        if (location >= 0)
            applyUniform(location, value);
    }
}

}  // namespace gpu
