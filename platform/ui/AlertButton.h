#pragma once

#include <memory>
#include <string>

#include "ui/Button.h"

namespace ui {

// A button of an alert or action sheet: a coloured title (bold for the cancel
// button) on a background that greys while touched.
class AlertButton : public Button {
public:
    static std::shared_ptr<AlertButton> create(const std::string& title, const base::Color& color, bool bold,
                                               double fontSize);

protected:
    AlertButton() : Button(ButtonType::Custom, {}) {}
    void stateDidChange() override;
};

}  // namespace ui
