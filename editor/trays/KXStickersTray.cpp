/*
 * Shows sticker packages in the bottom row and their stickers in the top row, with one section
 * header per package that shows the package picture. Cells and headers are reused. A cell's
 * picture view is found by tag 91 and its image is replaced. A header's old picture, tagged 100,
 * is removed before a new one is added. Selecting a top item runs the base selection first, then
 * hands the sticker's full image to the delegate, or logs and stops when the sticker has none.
 */
#include "editor/trays/KXStickersTray.h"

#include "base/Log.h"
#include "content/StickerManager.h"
#include "editor/trays/TrayStyle.h"

namespace {

constexpr const char* kHeaderView = "headerView";
constexpr int kHeaderImageTag = 100;
constexpr int kTopImageTag = 91;

}  // namespace

std::shared_ptr<KXStickersTray> KXStickersTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXStickersTray>(new KXStickersTray(frame)));
}

KXStickersTray::KXStickersTray(const base::Rect& frame) : KXCatalogueTray(frame) {}

void KXStickersTray::initWithFrame()
{
    KXDoubleTray::initWithFrame();
    // The 194 by 79 header holds the 188 by 63 picture that headerImage places at (6, 3).
    topCollectionLayout()->setHeaderReferenceSize({194, 79});
    topCollection()->registerClassForSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderView,
                                                       [] { return ui::CollectionReusableView::create(); });
}

void KXStickersTray::initData()
{
    const auto packages = StickerManager::stickerPackages();
    setBottomItems(StickerManager::availablePackagesIn(packages), packages);
}

std::shared_ptr<ui::CollectionViewCell> KXStickersTray::topCellForItemAtIndexPath(const ui::IndexPath& indexPath)
{
    auto cell = KXDoubleTray::topCellForItemAtIndexPath(indexPath);
    if (!cell)
        return nullptr;
    cell->setBackgroundColor(std::nullopt);
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(cell->viewWithTag(kTopImageTag));
    if (!picture) {
        picture = topCellImage(nullptr);
        cell->addSubview(picture);
    }
    const auto sticker = itemAtIndexPath(indexPath);
    // A missing sticker clears the picture, so a reused cell does not keep the previous sticker's
    // thumbnail.
    picture->setImage(sticker ? sticker->thumbnail() : nullptr);
    cell->setBackgroundColor(base::Color::white());
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> KXStickersTray::headerForCollection(ui::CollectionView& collectionView,
                                                                                const ui::IndexPath& indexPath)
{
    // Only the top collection gets headers.
    if (!isTopCollection(collectionView))
        return nullptr;
    auto header =
        collectionView.dequeueReusableSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderView, indexPath);
    if (!header)
        return nullptr;
    // Headers are reused, so the previous picture is removed first. Otherwise pictures would stack
    // on top of each other.
    if (const auto old = header->viewWithTag(kHeaderImageTag))
        old->removeFromSuperview();
    header->setBackgroundColor(std::nullopt);
    // The header's section number selects the package, and a missing package gives an empty
    // picture.
    const auto package = packageAt<StickerPackage>(indexPath.section);
    header->addSubview(headerImage(package ? package->stickerPackageImage() : nullptr));
    header->setBackgroundColor(base::Color::white());
    return header;
}

std::shared_ptr<ui::ImageView> KXStickersTray::headerImage(std::shared_ptr<const graphics::Image> image)
{
    auto view = ui::ImageView::create({6, 3, 188, 63});
    view->setBackgroundColor(std::nullopt);
    view->setTag(kHeaderImageTag);
    view->setImage(std::move(image));
    return view;
}

void KXStickersTray::selectedTopItemAtIndexPath(const ui::IndexPath& indexPath)
{
    // The base selection runs even when the sticker or its image turns out to be missing.
    KXDoubleTray::selectedTopItemAtIndexPath(indexPath);
    const auto sticker = itemAtIndexPath(indexPath);
    if (!sticker)
        return;
    auto image = sticker->image();
    if (!image) {
        base::log("Sticker %@ has no picture to add", sticker->imagePath());
        return;
    }
    if (const auto owner = delegate())
        owner->stickerTrayDidChooseSticker(*this, std::move(image));
}

std::optional<KXDoubleTray::FooterButton> KXStickersTray::footerButton() const
{
    return FooterButton{{0, 2, 100, 38}, "STICKERSINPUT", "HelveticaNeue-Bold", tray_style::darkColor(), true, "STICKERS"};
}
