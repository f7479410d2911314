#include "library/AlbumTableViewCell.h"

#include "common/KXColorCommon.h"
#include "ui/Nib.h"

namespace {

constexpr double kRowHeight = 50;
constexpr double kIndicatorSide = 10;

}  // namespace

AlbumTableViewCell::AlbumTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

void AlbumTableViewCell::registerNib()
{
    ui::Nib::registerNib(kReuseIdentifier, [] {
        auto cell = std::shared_ptr<AlbumTableViewCell>(new AlbumTableViewCell());
        cell->build();
        auto indicator = ui::View::create(base::Rect(15, (kRowHeight - kIndicatorSide) / 2, kIndicatorSide,
                                                     kIndicatorSide));
        auto name = ui::Label::create(base::Rect(kNameX, 0, 260, kRowHeight));
        cell->contentView()->addSubview(indicator);
        cell->contentView()->addSubview(name);
        cell->selectedIndicator = indicator;
        cell->nameLabel = name;
        return cell;
    });
}

void AlbumTableViewCell::awakeFromNib()
{
    if (const auto indicator = selectedIndicator.lock()) {
        indicator->layer()->setCornerRadius(5);
        indicator->setBackgroundColor(KXColorCommon::kadrixRed());
        indicator->setHidden(true);
    }
    if (const auto name = nameLabel.lock()) {
        name->setBackgroundColor(base::Color::clear());
        name->setFont(graphics::Font::namedOrSystemFont("Gotham-Medium", 16));
        name->setText("");
    }
}

void AlbumTableViewCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    if (const auto name = nameLabel.lock())
        name->setText("");
    if (const auto indicator = selectedIndicator.lock())
        indicator->setHidden(true);
    moveNameLabelTo(kNameX);
}

void AlbumTableViewCell::setSelectedLayout()
{
    if (const auto indicator = selectedIndicator.lock())
        indicator->setHidden(false);
    moveNameLabelTo(kSelectedNameX);
}

void AlbumTableViewCell::moveNameLabelTo(double x)
{
    if (const auto name = nameLabel.lock()) {
        const base::Rect f = name->frame();
        name->setFrame(base::Rect(x, f.minY(), f.width(), f.height()));
    }
}
