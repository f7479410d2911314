#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "coreimage/FilterValue.h"

namespace coreimage {

class Image;
struct FilterDefinition;

// What an input holds; geometric kinds tell the stored edits how to follow a
// change of image size.
enum class InputType {
    Image,
    Number,
    Distance,   // a length in pixels
    Angle,      // radians
    Vector,
    Rectangle,  // x, y, width, height in image space
    Color,
    Transform,  // an affine transform in image space
    Data,
};

// A named image filter with named inputs. Made by name with its inputs at the
// platform's defaults; `outputImage` is a recipe of the current inputs, so later
// changes to the filter leave earlier outputs as they were. One filter belongs to
// one thread at a time; its output images may be shared freely.
class Filter {
public:
    // NotFound for a name no filter answers to.
    static base::Result<std::shared_ptr<Filter>> named(const std::string& name);

    const std::string& name() const;
    std::vector<std::string> inputKeys() const;
    std::optional<InputType> inputType(const std::string& key) const;

    // Every input back to its default; images are removed.
    void setDefaults();
    // False, with a log line, for an unknown key or a value of the wrong kind.
    bool setValue(const std::string& key, const FilterValue& value);
    // Nothing for an unknown key or an unset image.
    FilterValue value(const std::string& key) const;

    // Invalid, saying why, without an input image or when the inputs cannot
    // make an image (a colour cube whose data has the wrong length).
    base::Result<std::shared_ptr<const Image>> outputImage() const;

    explicit Filter(const FilterDefinition& definition);

private:
    const FilterDefinition& definition_;
    std::map<std::string, FilterValue> values_;
};

}  // namespace coreimage
