#include "coreimage/FilterValue.h"

#include <optional>

namespace coreimage {

namespace {

std::optional<Vector> vectorOfNumbers(const base::Value::Array& array)
{
    std::vector<double> numbers;
    numbers.reserve(array.size());
    for (const auto& element : array) {
        if (!element.isNumber())
            return std::nullopt;
        numbers.push_back(element.toDouble());
    }
    return Vector(std::move(numbers));
}

}  // namespace

FilterValue::FilterValue(const base::Value& value)
{
    if (value.isNumber()) {
        v_ = value.toDouble();
    } else if (const auto* array = value.array()) {
        if (auto vector = vectorOfNumbers(*array))
            v_ = std::move(*vector);
    } else if (const auto* data = value.data()) {
        v_ = *data;
    }
}

}  // namespace coreimage
