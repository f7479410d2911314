#include "coreimage/Filter.h"

#include <cmath>

#include "base/Log.h"
#include "coreimage/FilterCatalogue.h"
#include "coreimage/Image.h"

namespace coreimage {

namespace {

bool allFinite(const Vector& vector)
{
    for (double v : vector.values()) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

bool allFinite(const base::Color& c)
{
    return std::isfinite(c.red) && std::isfinite(c.green) && std::isfinite(c.blue) && std::isfinite(c.alpha);
}

bool allFinite(const base::AffineTransform& t)
{
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Whether a value may go into an input of this kind. Numbers must be finite,
// which keeps NaN out of every kernel.
bool fits(InputType type, const FilterValue& value)
{
    switch (type) {
    case InputType::Image:
        return value.image() != nullptr;
    case InputType::Number:
    case InputType::Distance:
    case InputType::Angle:
        return value.number() && std::isfinite(*value.number());
    case InputType::Vector:
    case InputType::Rectangle:
        return value.vector() && allFinite(*value.vector());
    case InputType::Color:
        return value.color() && allFinite(*value.color());
    case InputType::Transform:
        return value.transform() && allFinite(*value.transform());
    case InputType::Data:
        return value.data() != nullptr;
    }
    return false;
}

}  // namespace

base::Result<std::shared_ptr<Filter>> Filter::named(const std::string& name)
{
    const FilterDefinition* definition = findFilterDefinition(name);
    if (!definition)
        return base::Error::make(base::ErrorCode::NotFound, "no filter is named \"%@\"", name);
    return std::make_shared<Filter>(*definition);
}

Filter::Filter(const FilterDefinition& definition)
    : definition_(definition)
{
    setDefaults();
}

const std::string& Filter::name() const
{
    return definition_.name;
}

std::vector<std::string> Filter::inputKeys() const
{
    std::vector<std::string> keys;
    for (const auto& input : definition_.inputs)
        keys.push_back(input.key);
    return keys;
}

std::optional<InputType> Filter::inputType(const std::string& key) const
{
    const InputDefinition* input = definition_.input(key);
    return input ? std::optional(input->type) : std::nullopt;
}

void Filter::setDefaults()
{
    values_.clear();
    for (const auto& input : definition_.inputs) {
        if (!input.defaultValue.isNull())
            values_[input.key] = input.defaultValue;
    }
}

bool Filter::setValue(const std::string& key, const FilterValue& value)
{
    const InputDefinition* input = definition_.input(key);
    if (!input) {
        base::log("%@ has no input named %@", definition_.name, key);
        return false;
    }
    if (value.isNull()) {
        if (input->defaultValue.isNull())
            values_.erase(key);
        else
            values_[key] = input->defaultValue;
        return true;
    }
    if (!fits(input->type, value)) {
        base::log("%@: the value given for %@ is not of the input's kind", definition_.name, key);
        return false;
    }
    values_[key] = value;
    return true;
}

FilterValue Filter::value(const std::string& key) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? FilterValue() : it->second;
}

base::Result<std::shared_ptr<const Image>> Filter::outputImage() const
{
    const FilterInputs inputs(values_);
    for (const auto& input : definition_.inputs) {
        if (input.type == InputType::Image && !inputs.image(input.key))
            return base::Error::make(base::ErrorCode::Invalid, "%@ has no %@", definition_.name, input.key);
    }
    return definition_.makeOutput(inputs);
}

}  // namespace coreimage
