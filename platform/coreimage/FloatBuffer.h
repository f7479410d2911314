#pragma once

#include <cstddef>
#include <memory>

namespace coreimage {

// Uninitialised floats for a tile or a kernel's scratch plane. Freed buffers are
// kept by the thread that freed them and handed out again, so rendering tile
// after tile does not map fresh pages (and take their page faults) every time.
class FloatBuffer {
public:
    explicit FloatBuffer(std::size_t count);
    ~FloatBuffer();
    FloatBuffer(FloatBuffer&& other) noexcept = default;
    FloatBuffer& operator=(FloatBuffer&& other) noexcept = default;

    float* get() { return data_.get(); }
    const float* get() const { return data_.get(); }
    float& operator[](std::size_t index) { return data_[index]; }

private:
    std::unique_ptr<float[]> data_;
    std::size_t capacity_ = 0;
};

}  // namespace coreimage
