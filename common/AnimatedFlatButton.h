#pragma once

#include <array>
#include <map>
#include <memory>

#include "base/Color.h"
#include "ui/Button.h"
#include "ui/Layer.h"

// A flat button that draws a line icon of three rounded lines in its middle,
// morphing between numbered icon types with a spring, or shows a picture
// instead (the button's image) while its icon is hidden.
class AnimatedFlatButton : public ui::Button {
public:
    // The icon types the screens use.
    static constexpr int kIconMenu = 2;
    static constexpr int kIconBack = 3;
    static constexpr int kIconClose = 4;
    static constexpr int kIconChevronDown = 10;
    static constexpr int kIconChevronUp = 11;

    // In the plain style: no round background, white lines until a tint is set.
    // The icon fills `iconScale` of the button's width and height.
    static std::shared_ptr<AnimatedFlatButton> create(const base::Rect& frame, int iconType, double iconScale);

    int currentIconType() const { return iconType_; }
    // Morphs the icon to the type with a spring and shows it; an unknown type is
    // logged and changes nothing.
    void animateToType(int iconType);
    static bool isKnownIconType(int iconType);

    bool isIconHidden() const { return iconHidden_; }
    void setIconHidden(bool hidden);

    // The colour of the lines in a state (else the normal state's, else the tint).
    void setLineTintColor(const base::Color& color, unsigned state = ui::ControlStateNormal);
    base::Color lineColorForState(unsigned state) const;

    double iconScale() const { return iconScale_; }
    static constexpr double kLineThickness = 3;
    static constexpr double kLineRadius = 2;
    static constexpr double kMorphDuration = 0.5;
    static constexpr double kMorphDamping = 0.6;

    // The lines, for those who check the drawing.
    const std::array<std::shared_ptr<ui::Layer>, 3>& lines() const { return lines_; }

    void layoutSubviews() override;
    void tintColorDidChange() override;

protected:
    AnimatedFlatButton(const base::Rect& frame, int iconType, double iconScale);
    void stateDidChange() override;

private:
    void buildLines();
    void placeLines();
    void colourLines();

    int iconType_;
    double iconScale_;
    bool iconHidden_ = false;
    std::map<unsigned, base::Color> lineTints_;
    std::array<std::shared_ptr<ui::Layer>, 3> lines_;
};
