#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"
#include "coreimage/Filter.h"

namespace coreimage {

struct InputDefinition {
    std::string key;
    InputType type;
    FilterValue defaultValue;  // nothing for images
};

// Typed reading of a filter's current inputs for the recipe makers.
class FilterInputs {
public:
    explicit FilterInputs(const std::map<std::string, FilterValue>& values) : values_(values) {}

    std::shared_ptr<const Image> image(const std::string& key) const;
    float number(const std::string& key) const;
    Vector vector(const std::string& key) const;
    base::Color color(const std::string& key) const;
    base::AffineTransform transform(const std::string& key) const;
    const FilterValue::Data* data(const std::string& key) const;

private:
    const FilterValue* find(const std::string& key) const;

    const std::map<std::string, FilterValue>& values_;
};

// A filter's name, its inputs with their defaults, and how it makes its output
// (Invalid, saying why, when the inputs cannot make one).
struct FilterDefinition {
    std::string name;
    std::vector<InputDefinition> inputs;
    std::function<base::Result<std::shared_ptr<const Image>>(const FilterInputs&)> makeOutput;

    const InputDefinition* input(const std::string& key) const;
};

const std::vector<FilterDefinition>& filterCatalogue();
const FilterDefinition* findFilterDefinition(const std::string& name);

}  // namespace coreimage
