#pragma once

#include <optional>
#include <string>

namespace graphics {

// The family and style under which the file a name of the font map stands for is
// loaded into the process's font database: several weights of one family may be
// installed, and the family alone would pick its regular face.
struct FontFace {
    std::string family;
    std::string style;

    // Loads each file once, from any thread; none (with a log line when the file
    // fails to load) when the name has no usable file.
    static std::optional<FontFace> loaded(const std::string& name);
};

}  // namespace graphics
