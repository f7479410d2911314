#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Color.h"
#include "base/Value.h"
#include "coreimage/Vector.h"

namespace coreimage {

class Image;

// One input value of a filter: a number, a vector, a colour, an affine
// transform, an image or bytes (the colour cube's table), or nothing.
class FilterValue {
public:
    using Data = std::vector<std::uint8_t>;

    FilterValue() = default;
    FilterValue(double number) : v_(number) {}
    FilterValue(int number) : v_(double(number)) {}
    FilterValue(Vector vector) : v_(std::move(vector)) {}
    FilterValue(const base::Color& color) : v_(color) {}
    FilterValue(const base::AffineTransform& transform) : v_(transform) {}
    FilterValue(std::shared_ptr<const Image> image) : v_(std::move(image)) {}
    FilterValue(Data data) : v_(std::move(data)) {}
    // Property-list values as the stored edits and callers hold them: a number,
    // an array of numbers (a vector) or data; anything else is nothing.
    FilterValue(const base::Value& value);

    bool operator==(const FilterValue&) const = default;

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    const double* number() const { return std::get_if<double>(&v_); }
    const Vector* vector() const { return std::get_if<Vector>(&v_); }
    const base::Color* color() const { return std::get_if<base::Color>(&v_); }
    const base::AffineTransform* transform() const { return std::get_if<base::AffineTransform>(&v_); }
    const std::shared_ptr<const Image>* image() const { return std::get_if<std::shared_ptr<const Image>>(&v_); }
    const Data* data() const { return std::get_if<Data>(&v_); }

private:
    std::variant<std::monostate, double, Vector, base::Color, base::AffineTransform, std::shared_ptr<const Image>, Data> v_;
};

}  // namespace coreimage
