/*
 * Builds the collage tray: a horizontal row of 50-point collage icons above a border-size slider.
 * The tray is its own collection data source and delegate. Item 0 stands for the single photo and
 * item n shows collages_[n - 1], so the row has one more item than there are collages. The collage
 * list is read once, in initWithFrame. Moving the slider stores the value in CellBorderManager and
 * posts kBorderChangedNotification with the tray as its object.
 */
#include "editor/trays/KXStitchesTray.h"

#include "common/Common.h"
#include "common/KXSizeCommon.h"
#include "collage/CellBorderManager.h"
#include "editor/CollageIconView.h"
#include "editor/EditorNotifications.h"
#include "collage/KXCollageManager.h"
#include "editor/trays/TrayStyle.h"
#include "foundation/NotificationCenter.h"
#include "ui/CollectionViewFlowLayout.h"

namespace {

constexpr const char* kCollageCell = "collageCell";
constexpr int kIconTag = 90;
constexpr double kIconSide = 50;

}  // namespace

std::shared_ptr<KXStitchesTray> KXStitchesTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXStitchesTray>(new KXStitchesTray(frame)));
}

base::Size KXStitchesTray::bestFrameSize()
{
    return {KXSizeCommon::screenWidth(), 100};
}

KXStitchesTray::KXStitchesTray(const base::Rect& frame) : KXBottomTray(frame) {}

void KXStitchesTray::initWithFrame()
{
    KXBottomTray::initWithFrame();
    const base::Size size = bounds().size;
    if (!Common::isIphone5())
        backgroundView()->setFrame({0, 0, size.width, size.height});
    collages_ = KXCollageManager::sharedInstance().collages();

    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    layout->setItemSize({kIconSide, kIconSide});
    layout->setMinimumLineSpacing(10);
    // The collection takes the top 60 points and the slider the 40 points below it, together
    // filling the 100-point height from bestFrameSize.
    collageCollection_ = ui::CollectionView::create({0, 0, size.width, 60}, layout);
    const auto self = std::static_pointer_cast<KXStitchesTray>(sharedView());
    collageCollection_->setDelegate(self);
    collageCollection_->setDataSource(self);
    collageCollection_->registerClass(kCollageCell, [] { return ui::CollectionViewCell::create(); });
    collageCollection_->setBackgroundColor(std::nullopt);
    addSubview(collageCollection_);

    slider_ = ui::Slider::create({10, 60, size.width - 20, 40});
    // The handler holds the tray weakly, so the slider does not keep the tray alive. After the
    // tray is gone the callback does nothing.
    const std::weak_ptr<KXStitchesTray> weakSelf = self;
    slider_->addTarget(ui::ControlEventValueChanged, [weakSelf](ui::Control&) {
        if (const auto tray = weakSelf.lock())
            tray->sliderAction();
    });
    slider_->setMinimumValue(0);
    // Border widths run from 0 to 18. The slider starts at the stored border size, and continuous
    // mode reports every move, not only the release.
    slider_->setMaximumValue(18);
    slider_->setContinuous(true);
    slider_->setValue(CellBorderManager::borderSize());
    slider_->setBackgroundColor(std::nullopt);
    addSubview(slider_);
}

std::shared_ptr<KXCollage> KXStitchesTray::collageForItem(int item) const
{
    // Example with 3 collages: items 1 to 3 map to indexes 0 to 2. Item 0, negative items and
    // items from 4 up give none.
    if (item < 1 || std::size_t(item) > collages_.size())
        return nullptr;
    return collages_[std::size_t(item - 1)];
}

int KXStitchesTray::numberOfItemsInSection(ui::CollectionView& /*collectionView*/, int /*section*/)
{
    // The extra item is the single photo at index 0.
    return int(collages_.size()) + 1;
}

std::shared_ptr<ui::CollectionViewCell> KXStitchesTray::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(kCollageCell, indexPath);
    if (!cell)
        return nullptr;
    // A reused cell keeps its icon view, found by kIconTag. Only a fresh cell gets one added.
    auto icon = std::dynamic_pointer_cast<CollageIconView>(cell->viewWithTag(kIconTag));
    if (!icon) {
        icon = CollageIconView::create({0, 0, kIconSide, kIconSide});
        icon->setBackgroundColor(std::nullopt);
        icon->setTag(kIconTag);
        cell->addSubview(icon);
    }
    // Item 0 draws with no collage.
    icon->drawCollage(collageForItem(indexPath.item));
    return cell;
}

void KXStitchesTray::didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    // The chosen icon is scrolled to the centre only when the tray style allows animation.
    if (tray_style::showsAnimation())
        collectionView.scrollToItemAtIndexPath(indexPath, ui::CollectionViewScrollPositionCenteredHorizontally, true);
    if (const auto owner = delegate())
        owner->stitchesTrayDidChooseCollage(*this, collageForItem(indexPath.item));
}

void KXStitchesTray::sliderAction()
{
    CellBorderManager::setBorderSize(slider_->value());
    foundation::NotificationCenter::defaultCenter().post(kBorderChangedNotification,
                                                         std::static_pointer_cast<KXStitchesTray>(sharedView()));
}
