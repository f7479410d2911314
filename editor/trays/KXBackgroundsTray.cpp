/*
 * Fills the two-row tray with background packages: the usable ones in the lower row and the
 * backgrounds of each in the upper row. The lower row gets a section header holding a "CUSTOM"
 * button, which asks the delegate for a custom background. A tapped background is passed to the
 * delegate only when its picture loads. Upper-row thumbnails are shown with a kThumbnailMargin
 * border cut away, and the footer style sends the footer button's tap to the download list under
 * its own category.
 */
#include "editor/trays/KXBackgroundsTray.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "content/BackgroundManager.h"
#include "editor/trays/TopTrayCellWName.h"
#include "editor/trays/TrayStyle.h"
#include "foundation/Bundle.h"
#include "graphics/Bitmap.h"
#include "ui/Button.h"

namespace {

constexpr const char* kHeaderView = "headerView";
constexpr int kCustomButtonTag = 100;

}  // namespace

std::shared_ptr<KXBackgroundsTray> KXBackgroundsTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXBackgroundsTray>(new KXBackgroundsTray(frame)));
}

KXBackgroundsTray::KXBackgroundsTray(const base::Rect& frame) : KXCatalogueTray(frame) {}

void KXBackgroundsTray::initWithFrame()
{
    // The base chain builds both rows, so the lower row and its layout exist only after this call.
    // The header settings below must follow it.
    IDDoubleTrayWSelection::initWithFrame();
    // 60 by 40 matches the header button's frame, so the button fills the header exactly.
    bottomCollectionLayout()->setHeaderReferenceSize({60, 40});
    bottomCollection()->registerClassForSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderView,
                                                          [] { return ui::CollectionReusableView::create(); });
}

void KXBackgroundsTray::initData()
{
    const auto packages = BackgroundManager::backgroundPackages();
    // Both the usable subset and the full list go to the base, which sets the footer only when
    // some packages are not usable. For example, 5 packages with 3 available gives 3 lower items
    // and a footer.
    setBottomItems(BackgroundManager::availablePackagesIn(packages), packages);
}

std::shared_ptr<ui::CollectionViewCell> KXBackgroundsTray::topCellForItemAtIndexPath(const ui::IndexPath& indexPath)
{
    const auto background = itemAtIndexPath(indexPath);
    // An index path outside the catalogue falls back to the base's plain cell rather than a named
    // one.
    if (!background)
        return IDDoubleTrayWSelection::topCellForItemAtIndexPath(indexPath);
    auto cell = namedCellForItemAtIndexPath(TopTrayCellWName::kNibName, indexPath, background->name(),
                                            background->color());
    // The named cell may be missing, so the thumbnail is set only on a real cell.
    if (cell)
        cell->cellImage()->setImage(croppedThumbnail(background->thumbnail()));
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> KXBackgroundsTray::headerForCollection(ui::CollectionView& collectionView,
                                                                                   const ui::IndexPath& indexPath)
{
    // Only the lower row carries the header; the upper row gets none.
    if (isTopCollection(collectionView))
        return nullptr;
    auto header =
        collectionView.dequeueReusableSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderView, indexPath);
    if (!header)
        return nullptr;
    header->setBackgroundColor(std::nullopt);
    // A reused header keeps the button it got before, so the tag check stops a second button from
    // being stacked on it.
    if (header->viewWithTag(kCustomButtonTag))
        return header;
    auto button = ui::Button::create(ui::ButtonType::Custom, {0, 0, 60, 40});
    button->setTag(kCustomButtonTag);
    button->setTitle(foundation::localized("CUSTOM"));
    button->titleLabel()->setFont(tray_style::boldFont(14));
    button->setTitleColor(tray_style::darkColor());
    // The tray owns the header that holds this button, so the closure holds the tray weakly; once
    // the tray is gone, a tap does nothing.
    const std::weak_ptr<KXBackgroundsTray> weakSelf = std::static_pointer_cast<KXBackgroundsTray>(sharedView());
    button->addTarget(ui::ControlEventTouchUpInside, [weakSelf](ui::Control&) {
        if (const auto self = weakSelf.lock())
            self->selectCustomBorder();
    });
    header->addSubview(button);
    return header;
}

void KXBackgroundsTray::selectCustomBorder()
{
    // With no delegate set, the tap is dropped.
    if (const auto owner = delegate())
        owner->backgroundsTrayWantsCustomBackground(*this);
}

void KXBackgroundsTray::selectedTopItemAtIndexPath(const ui::IndexPath& indexPath)
{
    // The base handling runs first, even for a missing background or one whose picture won't load.
    IDDoubleTrayWSelection::selectedTopItemAtIndexPath(indexPath);
    const auto background = itemAtIndexPath(indexPath);
    if (!background)
        return;
    // A background without a loadable picture is logged and not passed on, which keeps the
    // delegate's promise of a usable picture.
    if (!background->image()) {
        base::log("Background %@ has no picture to show", background->imagePath());
        return;
    }
    if (const auto owner = delegate())
        owner->backgroundsTrayDidChooseBackground(*this, background);
}

std::shared_ptr<graphics::Image> KXBackgroundsTray::croppedThumbnail(const std::shared_ptr<graphics::Image>& thumbnail)
{
    // A null image or one without a bitmap comes back unchanged.
    if (!thumbnail || !thumbnail->bitmap())
        return thumbnail;
    const graphics::Bitmap& source = *thumbnail->bitmap();
    // With a margin of 10, a 100×80 bitmap becomes 80×60; a 20-pixel-wide one gives width 0 and is
    // returned as it is.
    const int width = source.width() - 2 * kThumbnailMargin;
    const int height = source.height() - 2 * kThumbnailMargin;
    if (width <= 0 || height <= 0)
        return thumbnail;
    auto cropped = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(cropped->row(y), source.pixel(kThumbnailMargin, y + kThumbnailMargin), std::size_t(width) * 4);
    return graphics::Image::create(std::move(cropped), thumbnail->scale(), thumbnail->orientation());
}

std::optional<KXDoubleTray::FooterButton> KXBackgroundsTray::footerButton() const
{
    // The category here is what openIAP hands to trayWantsIAPPage.
    return FooterButton{{0, 2, 100, 38}, "OVERLAYSINPUT", "HelveticaNeue-Bold", base::Color::black(), true, "BORDERS"};
}
