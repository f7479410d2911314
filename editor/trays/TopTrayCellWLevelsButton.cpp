#include "editor/trays/TopTrayCellWLevelsButton.h"

namespace {

// The sliders glyph of the icon font.
constexpr const char* kLevelsGlyph = "\xef\x87\x9e";
constexpr double kLevelsSide = 24;

}  // namespace

std::shared_ptr<TopTrayCellWLevelsButton> TopTrayCellWLevelsButton::makeForNib(const base::Rect& frame)
{
    auto cell = std::shared_ptr<TopTrayCellWLevelsButton>(new TopTrayCellWLevelsButton(frame));
    cell->buildContent();
    cell->buildLevelControls();
    return cell;
}

TopTrayCellWLevelsButton::TopTrayCellWLevelsButton(const base::Rect& frame) : TopTrayCellWName(frame) {}

void TopTrayCellWLevelsButton::buildLevelControls()
{
    levelsView_ = ui::View::create({0, 0, kLevelsSide, kLevelsSide});
    levelsIcon_ = ui::Label::create({0, 0, kLevelsSide, kLevelsSide});
    levelsIcon_->setFont(graphics::Font::namedOrSystemFont("fontawesome", 14));
    levelsIcon_->setTextAlignment(graphics::TextAlignment::Center);
    levelsIcon_->setText(kLevelsGlyph);
    levelButton_ = ui::Button::create(ui::ButtonType::Custom, {0, 0, kLevelsSide, kLevelsSide});
    const std::weak_ptr<TopTrayCellWLevelsButton> weakSelf =
        std::static_pointer_cast<TopTrayCellWLevelsButton>(sharedView());
    levelButton_->addTarget(ui::ControlEventTouchUpInside, [weakSelf](ui::Control&) {
        if (const auto self = weakSelf.lock())
            self->tapLevels();
    });
    levelsView_->addSubview(levelsIcon_);
    levelsView_->addSubview(levelButton_);
    backView()->addSubview(levelsView_);
}

void TopTrayCellWLevelsButton::awakeFromNib()
{
    TopTrayCellWName::awakeFromNib();
    setUI();
    resetCell();
}

void TopTrayCellWLevelsButton::setUI()
{
    levelsIcon_->setTextColor(base::Color::white());
    levelButton_->setBackgroundColor(std::nullopt);
    levelsView_->setBackgroundColor(base::Color::black());
}

void TopTrayCellWLevelsButton::resetCell()
{
    TopTrayCellWName::resetCell();
    cellIndexPath_.reset();
    setNormalState();
}

void TopTrayCellWLevelsButton::setNormalState()
{
    levelsView_->setHidden(true);
    levelButton_->setEnabled(false);
}

void TopTrayCellWLevelsButton::setLevelsState()
{
    // Filters and overlays always apply at full intensity: the level button stays hidden.
}

void TopTrayCellWLevelsButton::tapLevels()
{
    const auto owner = delegate();
    if (owner && cellIndexPath_)
        owner->tappedLevelsFromCell(*this, *cellIndexPath_);
}
