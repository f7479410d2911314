#include "editor/trays/TopTrayCellWName.h"

#include <algorithm>
#include <mutex>

#include "editor/trays/TopTrayCellWLevels.h"
#include "editor/trays/TopTrayCellWLevelsButton.h"
#include "editor/trays/TrayStyle.h"
#include "ui/Nib.h"

namespace {

// The templates' own size; the trays' layouts size the cells.
const base::Rect kTemplateFrame{0, 0, 70, 95};
constexpr double kHeadroom = 15;

template <class Cell>
void registerCellNib(const char* name)
{
    ui::Nib::registerNib(name, [] {
        auto cell = Cell::makeForNib(kTemplateFrame);
        return std::static_pointer_cast<ui::View>(cell);
    });
}

}  // namespace

void TopTrayCellWName::registerNibs()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        registerCellNib<TopTrayCellWName>(TopTrayCellWName::kNibName);
        registerCellNib<TopTrayCellWLevelsButton>(TopTrayCellWLevelsButton::kNibName);
        registerCellNib<TopTrayCellWLevels>(TopTrayCellWLevels::kNibName);
    });
}

std::shared_ptr<TopTrayCellWName> TopTrayCellWName::makeForNib(const base::Rect& frame)
{
    auto cell = std::shared_ptr<TopTrayCellWName>(new TopTrayCellWName(frame));
    cell->buildContent();
    return cell;
}

TopTrayCellWName::TopTrayCellWName(const base::Rect& frame) : ui::CollectionViewCell(frame) {}

void TopTrayCellWName::buildContent()
{
    build();
    const base::Size size = bounds().size;
    backView_ = ui::View::create({0, kHeadroom, size.width, size.height - kHeadroom});
    cellImage_ = ui::ImageView::create();
    cellImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cellImage_->setClipsToBounds(true);
    cellTitle_ = ui::Label::create();
    cellTitle_->setTextColor(base::Color::white());
    cellTitle_->setFont(tray_style::boldFont(11));
    cellTitle_->setTextAlignment(graphics::TextAlignment::Center);
    cellTitle_->setAdjustsFontSizeToFitWidth(true);
    backView_->addSubview(cellImage_);
    backView_->addSubview(cellTitle_);
    contentView()->addSubview(backView_);
    layoutContent();
}

void TopTrayCellWName::awakeFromNib()
{
    setBackgroundColor(std::nullopt);
    backView_->setBackgroundColor(std::nullopt);
    cellUp_ = false;
}

void TopTrayCellWName::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    resetCell();
}

void TopTrayCellWName::resetCell()
{
    cellImage_->setImage(nullptr);
    cellTitle_->setText({});
    restoreContentPositionAnimated(false);
}

bool TopTrayCellWName::animates(bool animated)
{
    return animated && tray_style::showsAnimation();
}

double TopTrayCellWName::bottomAlignedY() const
{
    return bounds().size.height - backView_->bounds().size.height;
}

void TopTrayCellWName::placeContent(double y, bool animated)
{
    const auto move = [this, y] {
        base::Rect frame = backView_->frame();
        frame.origin.y = y;
        backView_->setFrame(frame);
    };
    if (animates(animated))
        ui::View::animate(kLiftDuration, move);
    else
        ui::View::performWithoutAnimation(move);
}

void TopTrayCellWName::moveContentUpByValue(double value, bool animated)
{
    if (cellUp_)
        return;
    lift_ = value;
    placeContent(backView_->frame().origin.y - value, animated);
    cellUp_ = true;
}

void TopTrayCellWName::restoreContentPositionAnimated(bool animated)
{
    lift_ = 0;
    placeContent(bottomAlignedY(), animated);
    cellUp_ = false;
}

void TopTrayCellWName::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    layoutContent();
}

void TopTrayCellWName::layoutContent()
{
    const base::Size size = bounds().size;
    const double height = std::max(0.0, size.height - kHeadroom);
    const double y = cellUp_ ? size.height - height - lift_ : size.height - height;
    ui::View::performWithoutAnimation([&] {
        // Left alone when in place, so that a running lift is not cut short.
        const base::Rect contentFrame{0, y, size.width, height};
        if (backView_->frame() != contentFrame)
            backView_->setFrame(contentFrame);
        cellImage_->setFrame({0, 0, size.width, std::max(0.0, height - kTitleHeight)});
        cellTitle_->setFrame({0, height - kTitleHeight, size.width, kTitleHeight});
    });
}
