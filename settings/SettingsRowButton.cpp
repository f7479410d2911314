#include "settings/SettingsRowButton.h"

#include "common/KXColorCommon.h"

namespace {

constexpr double kMargin = 15;
constexpr double kChevronWidth = 12;
const base::Color kHighlight = base::Color::rgb255(217, 217, 217);

}  // namespace

std::shared_ptr<SettingsRowButton> SettingsRowButton::create(const base::Rect& frame, const std::string& title,
                                                             bool chevron)
{
    auto button = std::shared_ptr<SettingsRowButton>(new SettingsRowButton(frame));
    button->build();
    button->rowTitle_->setText(title);
    button->rowTitle_->setFont(graphics::Font::namedOrSystemFont("Gotham-Book", 16));
    button->rowTitle_->setTextColor(KXColorCommon::darkTextColor());
    button->addSubview(button->rowTitle_);
    if (chevron) {
        button->chevron_ = ui::Label::create();
        button->chevron_->setText("\u203a");
        button->chevron_->setFont(graphics::Font::systemFont(24));
        button->chevron_->setTextColor(KXColorCommon::lightGrayColor());
        button->addSubview(button->chevron_);
    }
    button->setBackgroundColor(KXColorCommon::whiteColor());
    return button;
}

SettingsRowButton::SettingsRowButton(const base::Rect& frame)
    : Button(ui::ButtonType::Custom, frame), rowTitle_(ui::Label::create())
{
}

void SettingsRowButton::layoutSubviews()
{
    Button::layoutSubviews();
    const base::Rect b = bounds();
    rowTitle_->setFrame(base::Rect(kMargin, 0, b.width() - 3 * kMargin - kChevronWidth, b.height()));
    if (chevron_)
        chevron_->setFrame(base::Rect(b.width() - kMargin - kChevronWidth, 0, kChevronWidth, b.height()));
}

void SettingsRowButton::stateDidChange()
{
    Button::stateDidChange();
    setBackgroundColor(isHighlighted() ? kHighlight : KXColorCommon::whiteColor());
}
