#include "common/AnimatedFlatButton.h"

#include <algorithm>
#include <numbers>

#include "base/Log.h"
#include "ui/Transaction.h"

namespace {

constexpr double kEighthTurn = std::numbers::pi / 4;

// A line in units of the icon's shorter side, about the icon's centre.
struct LineShape {
    double x, y, length, angle;
    bool shown;
};

struct IconShape {
    int type;
    std::array<LineShape, 3> lines;
};

// Unused lines shrink to the centre and fade, so every morph moves all three.
constexpr LineShape kNoLine{0, 0, 0, 0, false};

const IconShape kIcons[] = {
    {AnimatedFlatButton::kIconMenu, {{{0, -0.35, 1, 0, true}, {0, 0, 1, 0, true}, {0, 0.35, 1, 0, true}}}},
    {AnimatedFlatButton::kIconBack,
     {{{0, 0, 1, 0, true}, {-0.305, -0.195, 0.55, -kEighthTurn, true}, {-0.305, 0.195, 0.55, kEighthTurn, true}}}},
    {AnimatedFlatButton::kIconClose, {{{0, 0, 1.13, kEighthTurn, true}, {0, 0, 1.13, -kEighthTurn, true}, kNoLine}}},
    {AnimatedFlatButton::kIconChevronDown,
     {{{-0.25, 0, 0.707, kEighthTurn, true}, {0.25, 0, 0.707, -kEighthTurn, true}, kNoLine}}},
    {AnimatedFlatButton::kIconChevronUp,
     {{{-0.25, 0, 0.707, -kEighthTurn, true}, {0.25, 0, 0.707, kEighthTurn, true}, kNoLine}}},
};

const IconShape* shapeFor(int type)
{
    const auto it = std::find_if(std::begin(kIcons), std::end(kIcons), [type](const IconShape& s) { return s.type == type; });
    return it == std::end(kIcons) ? nullptr : &*it;
}

}  // namespace

std::shared_ptr<AnimatedFlatButton> AnimatedFlatButton::create(const base::Rect& frame, int iconType, double iconScale)
{
    auto button = std::shared_ptr<AnimatedFlatButton>(new AnimatedFlatButton(frame, iconType, iconScale));
    button->build();
    button->buildLines();
    return button;
}

AnimatedFlatButton::AnimatedFlatButton(const base::Rect& frame, int iconType, double iconScale)
    : Button(ui::ButtonType::Custom, frame), iconType_(isKnownIconType(iconType) ? iconType : kIconMenu),
      iconScale_(iconScale)
{
    if (!isKnownIconType(iconType))
        base::log("AnimatedFlatButton: no icon of type %@; showing the menu icon", iconType);
    setTintColor(base::Color::white());
}

bool AnimatedFlatButton::isKnownIconType(int iconType)
{
    return shapeFor(iconType) != nullptr;
}

void AnimatedFlatButton::buildLines()
{
    for (auto& line : lines_) {
        line = ui::Layer::create();
        line->setCornerRadius(kLineRadius);
        layer()->addSublayer(line);
    }
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    placeLines();
    colourLines();
    ui::Transaction::commit();
}

// The lines for the current type in the icon area: the middle `iconScale` of the bounds.
void AnimatedFlatButton::placeLines()
{
    const IconShape* shape = shapeFor(iconType_);
    const base::Rect b = bounds();
    const double unit = std::min(b.width(), b.height()) * iconScale_;
    const base::Point centre = b.center();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineShape& line = shape->lines[i];
        ui::Layer& layer = *lines_[i];
        layer.setBounds(base::Rect(0, 0, line.length * unit, kLineThickness));
        layer.setPosition({centre.x + line.x * unit, centre.y + line.y * unit});
        layer.setTransform(base::AffineTransform::makeRotation(line.angle));
        layer.setOpacity(line.shown && !iconHidden_ ? 1 : 0);
    }
}

void AnimatedFlatButton::colourLines()
{
    const base::Color colour = lineColorForState(state());
    for (const auto& line : lines_)
        line->setBackgroundColor(colour);
}

void AnimatedFlatButton::animateToType(int iconType)
{
    if (!isKnownIconType(iconType)) {
        base::log("AnimatedFlatButton: no icon of type %@; the icon stays", iconType);
        return;
    }
    iconType_ = iconType;
    iconHidden_ = false;
    ui::Transaction::begin();
    ui::Transaction::setAnimationDuration(kMorphDuration);
    ui::Transaction::setAnimationTiming(ui::Timing::spring(kMorphDamping, 0));
    placeLines();
    ui::Transaction::commit();
}

void AnimatedFlatButton::setIconHidden(bool hidden)
{
    iconHidden_ = hidden;
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    placeLines();
    ui::Transaction::commit();
}

void AnimatedFlatButton::setLineTintColor(const base::Color& color, unsigned state)
{
    lineTints_[state] = color;
    colourLines();
}

base::Color AnimatedFlatButton::lineColorForState(unsigned state) const
{
    for (const unsigned s : {state, unsigned(ui::ControlStateNormal)}) {
        if (const auto it = lineTints_.find(s); it != lineTints_.end())
            return it->second;
    }
    return tintColor();
}

void AnimatedFlatButton::layoutSubviews()
{
    Button::layoutSubviews();
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    placeLines();
    ui::Transaction::commit();
}

void AnimatedFlatButton::tintColorDidChange()
{
    Button::tintColorDidChange();
    if (lines_[0])
        colourLines();
}

void AnimatedFlatButton::stateDidChange()
{
    Button::stateDidChange();
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    colourLines();
    ui::Transaction::commit();
}
