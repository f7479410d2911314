#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "base/Geometry.h"

namespace coreimage {

// A short list of numbers: a rectangle (x, y, width, height), a
// colour-matrix row or a kernel's weights. Reading past the end answers 0.
class Vector {
public:
    Vector() = default;
    Vector(std::initializer_list<double> values) : values_(values) {}
    explicit Vector(std::vector<double> values) : values_(std::move(values)) {}
    static Vector fromRect(const base::Rect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }

    bool operator==(const Vector&) const = default;

    double at(std::size_t index) const { return index < values_.size() ? values_[index] : 0.0; }
    const std::vector<double>& values() const { return values_; }

    // The first four numbers as x, y, width and height.
    base::Rect rect() const { return {at(0), at(1), at(2), at(3)}; }

private:
    std::vector<double> values_;
};

}  // namespace coreimage
