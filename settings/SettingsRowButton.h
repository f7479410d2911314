#pragma once

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Label.h"

// A whole row of the settings screen that acts as a button: its title on the
// left, an optional chevron on the right, greyed while touched.
class SettingsRowButton : public ui::Button {
public:
    static std::shared_ptr<SettingsRowButton> create(const base::Rect& frame, const std::string& title,
                                                     bool chevron);

    void layoutSubviews() override;

protected:
    explicit SettingsRowButton(const base::Rect& frame);
    void stateDidChange() override;

private:
    std::shared_ptr<ui::Label> rowTitle_;
    std::shared_ptr<ui::Label> chevron_;
};
