#include "editor/KXEditorTabBar.h"

#include <cmath>

#include "common/Common.h"
#include "common/KXColorCommon.h"
#include "common/KXSizeCommon.h"
#include "editor/KXEditorTabBarCollectionViewCell.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Nib.h"
#include "ui/Screen.h"

std::shared_ptr<KXEditorTabBar> KXEditorTabBar::tabBarWithDelegate(std::weak_ptr<KXEditorTabBarDelegate> delegate,
                                                                   std::weak_ptr<KXEditorTabBarDataSource> dataSource)
{
    const base::Rect application = ui::Screen::applicationFrame();
    const double height = KXSizeCommon::editorTabBarHeight();
    auto bar = std::shared_ptr<KXEditorTabBar>(
        new KXEditorTabBar({0, application.size.height - height, application.size.width, height}));
    bar->initUI();
    bar->delegate = std::move(delegate);
    bar->dataSource = std::move(dataSource);
    return bar;
}

KXEditorTabBar::KXEditorTabBar(const base::Rect& frame)
    : ui::View(frame),
      collectionCellSpacing_(cellSpacingForWidth(frame.size.width, KXSizeCommon::editorTabBarButtonWidth()))
{
}

double KXEditorTabBar::cellSpacingForWidth(double width, double buttonWidth)
{
    const double buttons = std::round(width / buttonWidth);
    // One button or none leaves no gap to share out.
    if (buttons <= 1)
        return 0;
    return std::round((width - (buttons - 0.5) * buttonWidth) / (buttons - 1));
}

void KXEditorTabBar::initUI()
{
    setBackgroundColor(KXColorCommon::whiteColor());
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    collectionView_ = ui::CollectionView::create(bounds(), layout);
    collectionView_->setBackgroundColor(base::Color::clear());
    const auto self = std::static_pointer_cast<KXEditorTabBar>(shared_from_this());
    collectionView_->setDataSource(self);
    collectionView_->setDelegate(self);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    KXEditorTabBarCollectionViewCell::registerNibs();
    collectionView_->registerNib(ui::Nib::nibWithName(Common::isIphone5()
                                                          ? KXEditorTabBarCollectionViewCell::kLargeNibName
                                                          : KXEditorTabBarCollectionViewCell::kSmallNibName),
                                 KXEditorTabBarCollectionViewCell::kReuseIdentifier);
    addSubview(collectionView_);
}

void KXEditorTabBar::reloadButtons()
{
    collectionView_->reloadData();
}

int KXEditorTabBar::numberOfItemsInSection(ui::CollectionView&, int)
{
    const auto source = dataSource.lock();
    return source ? source->numberOfButtonsInTabBar(*this) : 0;
}

std::shared_ptr<ui::CollectionViewCell> KXEditorTabBar::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<KXEditorTabBarCollectionViewCell>(
        collectionView.dequeueReusableCell(KXEditorTabBarCollectionViewCell::kReuseIdentifier, indexPath));
    const auto source = dataSource.lock();
    if (!cell || !source)
        return cell;
    if (const auto icon = cell->imageView.lock())
        icon->setImage(source->tabBarIconForIndex(*this, indexPath.row()));
    if (const auto title = cell->bottomLabel.lock())
        title->setText(source->tabBarTextForIndex(*this, indexPath.row()));
    return cell;
}

void KXEditorTabBar::didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    collectionView.deselectItemAtIndexPath(indexPath, false);
    if (const auto target = delegate.lock())
        target->tabBarTappedButtonAtIndex(*this, indexPath.row());
}

std::optional<base::Size> KXEditorTabBar::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                 ui::CollectionViewLayout&, const ui::IndexPath&)
{
    return base::Size{KXSizeCommon::editorTabBarButtonWidth(), collectionView.frame().size.height};
}

std::optional<double> KXEditorTabBar::minimumLineSpacingForSectionAtIndex(ui::CollectionView&,
                                                                          ui::CollectionViewLayout&, int)
{
    return collectionCellSpacing_;
}
