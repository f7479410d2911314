#pragma once

#include <optional>
#include <string>

#include "graphics/Font.h"

// A font of the text boxes.
class Font {
public:
    // The face of that name at 18 points; none when the system has no such font.
    Font(std::string name, bool isPaid);

    const std::optional<graphics::Font>& font() const { return font_; }
    const std::string& name() const { return name_; }
    bool isPaid() const { return isPaid_; }

    static constexpr double kPointSize = 18.0;

private:
    std::optional<graphics::Font> font_;
    std::string name_;
    bool isPaid_ = false;
};
