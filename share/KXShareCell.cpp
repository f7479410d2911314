/*
 * Builds one share-screen row and maps a target number to its shown name and logo. create() calls
 * build() and then awakeFromNib(), which sizes the cell to one row and adds the logo and name
 * views that the other methods use. setCellStyle looks the number up in kAppearances, whose order
 * must match KXShareCellType, and translates the name only where the entry asks for it.
 * prepareForReuse blanks both views so a recycled row shows nothing stale before it is restyled.
 */
#include "share/KXShareCell.h"

#include "foundation/Bundle.h"
#include "graphics/NamedImages.h"

namespace {

// Same 55 points as the share table's row height; the logo is centred in it at (55 - 35) / 2 = 10
// points from the top.
constexpr double kRowHeight = 55;
constexpr double kLogoSide = 35;
constexpr double kLogoLeft = 15;
// Name starts past the 15-point margin and the 35-point logo, leaving a 15-point gap: 15 + 35 + 15
// = 65.
constexpr double kNameLeft = 65;

// name is the shown text, or a localization key when localized is true; logo is the named image to
// show.
struct Appearance {
    const char* name;
    bool localized;
    const char* logo;
};

// By target number.
constexpr Appearance kAppearances[] = {
    {"Instagram", false, "Instagram"},
    {"CAMERAROLL", true, "Camera Roll"},
    {"Twitter", false, "Twitter Button"},
    {"Facebook", false, "Facebook Button"},
    {"WhatsApp", false, "Whatsapp Button"},
    {"Weibo", false, "Sina Weibo Button"},
    {"WeChat", false, "WeChat Button"},
    {"SMS", false, "SMS Button"},
    {"Email", false, "Mail Button"},
    {"MORE", true, "Others Button"},
};

}  // namespace

std::shared_ptr<KXShareCell> KXShareCell::create()
{
    auto cell = std::shared_ptr<KXShareCell>(new KXShareCell());
    cell->build();
    // awakeFromNib adds the subviews that setCellStyle and prepareForReuse dereference, so every
    // cell must come from create().
    cell->awakeFromNib();
    return cell;
}

KXShareCell::KXShareCell() : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

void KXShareCell::awakeFromNib()
{
    // Keeps the current width and forces the height to one row.
    setFrame({0, 0, bounds().width(), kRowHeight});
    logoImageView_ = ui::ImageView::create(base::Rect(kLogoLeft, (kRowHeight - kLogoSide) / 2, kLogoSide, kLogoSide));
    logoImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView()->addSubview(logoImageView_);
    nameLabel_ = ui::Label::create(base::Rect(kNameLeft, 0, 240, kRowHeight));
    contentView()->addSubview(nameLabel_);
    setBackgroundColor(base::Color::clear());
}

void KXShareCell::setCellStyle(int style)
{
    // The table has ten entries, so 10 or -1 return here before any out-of-range read.
    if (style < 0 || style >= int(std::size(kAppearances)))
        return;
    const Appearance& appearance = kAppearances[style];
    // Only the Camera Roll and More entries go through localization; the service names are shown
    // as written.
    setAppearance(appearance.localized ? foundation::localized(appearance.name) : appearance.name, appearance.logo);
}

void KXShareCell::setAppearance(const std::string& name, const std::string& logo)
{
    nameLabel_->setText(name);
    // If the named font cannot be loaded, the label keeps whatever font it had.
    if (const auto font = graphics::Font::named("Gotham-Book", 17))
        nameLabel_->setFont(*font);
    logoImageView_->setImage(graphics::imageNamed(logo));
}

void KXShareCell::prepareForReuse()
{
    // Base reset first, then this cell's own views are cleared.
    TableViewCell::prepareForReuse();
    nameLabel_->setText("");
    logoImageView_->setImage(nullptr);
}
