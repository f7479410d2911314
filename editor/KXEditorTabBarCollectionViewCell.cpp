#include "editor/KXEditorTabBarCollectionViewCell.h"

#include <mutex>

#include "common/KXColorCommon.h"
#include "common/KXSizeCommon.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kTitleFont = "Gotham-Medium";

}  // namespace

KXEditorTabBarCollectionViewCell::KXEditorTabBarCollectionViewCell() : ui::CollectionViewCell(base::Rect()) {}

void KXEditorTabBarCollectionViewCell::registerNibs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Large: a 71 x 95 button; small: 60 x 60.
        const Placement large{{13.5, 16, 44, 44}, {0, 64, 71, 16}, 10};
        const Placement small{{15, 5, 30, 30}, {0, 38, 60, 14}, 9};
        ui::Nib::registerNib(kLargeNibName, [large] { return makeFromTemplate(large); });
        ui::Nib::registerNib(kSmallNibName, [small] { return makeFromTemplate(small); });
    });
}

std::shared_ptr<ui::View> KXEditorTabBarCollectionViewCell::makeFromTemplate(const Placement& placement)
{
    auto cell = std::shared_ptr<KXEditorTabBarCollectionViewCell>(new KXEditorTabBarCollectionViewCell());
    cell->build();
    auto icon = ui::ImageView::create(placement.icon);
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto title = ui::Label::create(placement.title);
    title->setFont(graphics::Font::namedOrSystemFont(kTitleFont, placement.fontSize));
    title->setTextColor(KXColorCommon::kadrixDarkColor());
    title->setTextAlignment(graphics::TextAlignment::Center);
    cell->contentView()->addSubview(icon);
    cell->contentView()->addSubview(title);
    cell->imageView = icon;
    cell->bottomLabel = title;
    return cell;
}

void KXEditorTabBarCollectionViewCell::awakeFromNib()
{
    const double side = KXSizeCommon::editorTabBarHeight();
    setFrame({0, 0, side, side});
    setBackgroundColor(base::Color::clear());
}

void KXEditorTabBarCollectionViewCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    if (const auto icon = imageView.lock())
        icon->setImage(nullptr);
    if (const auto title = bottomLabel.lock())
        title->setText("");
}
