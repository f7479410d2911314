/*
 * Builds and drives a tray of two horizontal rows that share one selection, indexBottomSel_. The
 * lower row is a single section with one cell per usable package. The upper row has one section
 * per package, sized by cellsForTopSection. Tapping a package moves the upper row to that
 * package's first item. Scrolling the upper row probes its middle and highlights the matching
 * package below. Subclasses supply data, cells, headers and the footer style through virtual
 * hooks, which run from initWithFrame once construction has finished. Notification observers and
 * collection links are torn down in the destructor.
 */
#include "editor/trays/KXDoubleTray.h"

#include "common/KXSizeCommon.h"
#include "editor/trays/TrayStyle.h"
#include "foundation/Bundle.h"
#include "ui/Button.h"

namespace {

constexpr const char* kTopCell = "topCell";
constexpr const char* kBottomCell = "bottomCell";
constexpr const char* kFooterView = "FooterView";
constexpr int kSelectionFrameTag = 90;
constexpr int kTitleTag = 88;
constexpr int kTopImageTag = 91;
constexpr int kFooterButtonTag = 110;
// The lower row starts right under the 69-high upper row, and the two rows fill the 109-point tray
// height.
constexpr double kBottomRowY = 69;
constexpr double kBottomRowHeight = 40;
constexpr double kTopRowHeight = 69;
// The upper row's item whose package the lower row highlights lies at this height.
constexpr double kProbeY = 30;

// Shared row setup: clear background and no scroll indicators.
std::shared_ptr<ui::CollectionView> makeRow(const base::Rect& frame,
                                            const std::shared_ptr<ui::CollectionViewFlowLayout>& layout)
{
    auto row = ui::CollectionView::create(frame, layout);
    row->setBackgroundColor(std::nullopt);
    row->setShowsHorizontalScrollIndicator(false);
    row->setShowsVerticalScrollIndicator(false);
    return row;
}

std::shared_ptr<ui::CollectionViewFlowLayout> horizontalLayout(const base::Size& itemSize)
{
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    layout->setItemSize(itemSize);
    // Zero line spacing makes horizontally scrolled items touch.
    layout->setMinimumLineSpacing(0);
    return layout;
}

}  // namespace

base::Size KXDoubleTray::bestFrameSize()
{
    // 109 is the upper row's 69 plus the lower row's 40.
    return {KXSizeCommon::screenWidth(), 109};
}

KXDoubleTray::KXDoubleTray(const base::Rect& frame) : KXBottomTray(frame) {}

KXDoubleTray::~KXDoubleTray()
{
    // Each observe() token is removed here, so no handler is left registered once the tray is
    // destroyed.
    for (const auto token : observers_)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
    for (const auto& row : {topCollection_, bottomCollection_}) {
        if (row) {
            // Clears the rows' back-links so a row that outlives the tray does not call into it.
            row->setDelegate({});
            row->setDataSource({});
        }
    }
}

void KXDoubleTray::initWithFrame()
{
    KXBottomTray::initWithFrame();
    // Data is loaded before the rows are built because buildBottomCollection reads both package
    // lists to decide the footer. Running from initWithFrame rather than the constructor lets a
    // subclass's initData override take effect.
    initData();
    indexBottomSel_ = 0;
    buildBottomCollection();
    buildTopCollection();
}

void KXDoubleTray::buildBottomCollection()
{
    bottomCollectionLayout_ = horizontalLayout({82, kBottomRowHeight});
    // Decided once: a download brings no footer back nor takes it away while the tray lives.
    if (bottomItems_.size() < totalBottomItems_.size())
        bottomCollectionLayout_->setFooterReferenceSize({100, 33});
    bottomCollection_ = makeRow({0, kBottomRowY, bounds().size.width, kBottomRowHeight}, bottomCollectionLayout_);
    // The tray serves as delegate and data source for the row.
    const auto self = std::static_pointer_cast<KXDoubleTray>(sharedView());
    bottomCollection_->setDelegate(self);
    bottomCollection_->setDataSource(self);
    // Cells start plain; packageCellForItemAtIndexPath adds the frame and title when it first uses
    // each one.
    bottomCollection_->registerClass(kBottomCell, [] { return ui::CollectionViewCell::create(); });
    bottomCollection_->registerClassForSupplementaryView(ui::kCollectionElementKindSectionFooter, kFooterView,
                                                         [] { return ui::CollectionReusableView::create(); });
    addSubview(bottomCollection_);
}

void KXDoubleTray::buildTopCollection()
{
    topCollectionLayout_ = horizontalLayout({65, kTopRowHeight});
    topCollection_ = makeRow({0, 0, bounds().size.width, kTopRowHeight}, topCollectionLayout_);
    const auto self = std::static_pointer_cast<KXDoubleTray>(sharedView());
    topCollection_->setDelegate(self);
    topCollection_->setDataSource(self);
    topCollection_->registerClass(kTopCell, [] { return ui::CollectionViewCell::create(); });
    addSubview(topCollection_);
}

void KXDoubleTray::initData()
{
    // The base has no catalogue, so both rows start empty.
    setBottomItems({}, {});
}

void KXDoubleTray::setBottomItems(Packages usable, Packages total)
{
    bottomItems_ = std::move(usable);
    totalBottomItems_ = std::move(total);
}

int KXDoubleTray::cellsForTopSection(int /*section*/)
{
    return 0;
}

int KXDoubleTray::numberOfSectionsInCollectionView(ui::CollectionView& collectionView)
{
    // The upper row has one section per usable package, and the lower row has one section.
    return isTopCollection(collectionView) ? int(bottomItems_.size()) : 1;
}

int KXDoubleTray::numberOfItemsInSection(ui::CollectionView& collectionView, int section)
{
    // With 3 usable packages the lower row shows 3 items; upper section s shows
    // cellsForTopSection(s), which is 0 in the base.
    return isTopCollection(collectionView) ? cellsForTopSection(section) : int(bottomItems_.size());
}

std::shared_ptr<ui::CollectionViewCell> KXDoubleTray::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                             const ui::IndexPath& indexPath)
{
    return isTopCollection(collectionView) ? topCellForItemAtIndexPath(indexPath)
                                           : packageCellForItemAtIndexPath(indexPath);
}

std::shared_ptr<ui::CollectionViewCell> KXDoubleTray::topCellForItemAtIndexPath(const ui::IndexPath& indexPath)
{
    return topCollection_->dequeueReusableCell(kTopCell, indexPath);
}

std::shared_ptr<ui::CollectionViewCell> KXDoubleTray::packageCellForItemAtIndexPath(const ui::IndexPath& indexPath)
{
    auto cell = bottomCollection_->dequeueReusableCell(kBottomCell, indexPath);
    if (!cell)
        return nullptr;
    // Reused cells keep their frame and title, so the tag lookup creates each only once per cell.
    auto frame = cell->viewWithTag(kSelectionFrameTag);
    if (!frame) {
        frame = cellSelectedImage();
        cell->addSubview(frame);
    }
    auto title = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kTitleTag));
    if (!title) {
        title = cellTitle({});
        cell->addSubview(title);
    }
    // Outside the package range, the label keeps whatever text it already had.
    if (const auto package = packageAt<ContentPackage>(indexPath.item))
        title->setText(package->title());
    // Only the selected package shows its frame; the others also lose their background color,
    // while the selected cell keeps its own.
    frame->setHidden(indexPath.item != indexBottomSel_);
    if (indexPath.item != indexBottomSel_)
        cell->setBackgroundColor(std::nullopt);
    title->setTextColor(tray_style::darkColor());
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> KXDoubleTray::viewForSupplementaryElementOfKind(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath)
{
    // Footers come only from the lower row; headers of either row go to the subclass hook.
    if (kind == ui::kCollectionElementKindSectionFooter && !isTopCollection(collectionView))
        return footerForIndexPath(indexPath);
    if (kind == ui::kCollectionElementKindSectionHeader)
        return headerForCollection(collectionView, indexPath);
    return nullptr;
}

std::shared_ptr<ui::CollectionReusableView> KXDoubleTray::headerForCollection(ui::CollectionView& /*collectionView*/,
                                                                              const ui::IndexPath& /*indexPath*/)
{
    return nullptr;
}

std::shared_ptr<ui::CollectionReusableView> KXDoubleTray::footerForIndexPath(const ui::IndexPath& indexPath)
{
    auto footer =
        bottomCollection_->dequeueReusableSupplementaryView(ui::kCollectionElementKindSectionFooter, kFooterView, indexPath);
    if (!footer)
        return nullptr;
    footer->setBackgroundColor(std::nullopt);
    const auto style = footerButton();
    // With no style, the footer stays bare. A reused footer that already has its button returns as
    // it is, so the button's style is applied only when it is created.
    if (!style || footer->viewWithTag(kFooterButtonTag))
        return footer;
    auto button = ui::Button::create(ui::ButtonType::Custom, style->frame);
    button->setTag(kFooterButtonTag);
    button->setTitle(foundation::localized(style->titleKey));
    button->titleLabel()->setFont(tray_style::fontNamed(style->fontName, 14));
    button->setTitleColor(style->color);
    // A style with shown false still adds the button, but hidden.
    button->setHidden(!style->shown);
    const std::weak_ptr<KXDoubleTray> weakSelf = std::static_pointer_cast<KXDoubleTray>(sharedView());
    // The action fires on touch down, not on release inside.
    button->addTarget(ui::ControlEventTouchDown, [weakSelf](ui::Control&) {
        if (const auto self = weakSelf.lock())
            self->openIAP();
    });
    footer->addSubview(button);
    return footer;
}

void KXDoubleTray::openIAP()
{
    const auto style = footerButton();
    const auto owner = doubleTrayDelegate();
    // Both a footer style and a live delegate are needed; the category comes from the style.
    if (style && owner)
        owner->trayWantsIAPPage(*this, style->category);
}

void KXDoubleTray::didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    if (isTopCollection(collectionView))
        selectedTopItemAtIndexPath(indexPath);
    else
        selectedBottomItemAtIndexPath(indexPath);
}

void KXDoubleTray::selectedBottomItemAtIndexPath(const ui::IndexPath& indexPath)
{
    const int package = indexPath.item;
    // A package with no items leaves the upper row where it is. Otherwise the first item of its
    // section is selected without animation and aligned left.
    if (cellsForTopSection(package) > 0) {
        topCollection_->selectItemAtIndexPath(ui::IndexPath::forItem(0, package), false,
                                              ui::CollectionViewScrollPositionLeft);
    }
    indexBottomSel_ = package;
    // A full reload redraws every package cell, so the frame moves to the new package.
    bottomCollection_->reloadData();
}

void KXDoubleTray::selectedTopItemAtIndexPath(const ui::IndexPath& indexPath)
{
    // The upper item is centered only when the tray style allows animation.
    if (tray_style::showsAnimation())
        topCollection_->scrollToItemAtIndexPath(indexPath, ui::CollectionViewScrollPositionCenteredHorizontally, true);
}

void KXDoubleTray::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // Scrolling of the lower row is ignored; only the upper row drives the package highlight.
    if (&scrollView != topCollection_.get())
        return;
    // The probe is the visible middle of the row. With offset 200 and width 320, it lands at x
    // 360, y 30.
    const base::Point probe{scrollView.contentOffset().x + scrollView.bounds().size.width / 2, kProbeY};
    const auto indexPath = topCollection_->indexPathForItemAtPoint(probe);
    // Nothing changes when the probe hits no item or the package is already selected, so
    // continuous scrolling reloads the lower row only when the package changes.
    if (indexPath && indexPath->section != indexBottomSel_)
        selectPackageAtIndes(indexPath->section, true);
}

void KXDoubleTray::selectPackageAtIndes(int index, bool scroll)
{
    std::vector<ui::IndexPath> changed;
    // The previous package's cell is reloaded so its frame hides; a negative index has no cell to
    // reload.
    if (indexBottomSel_ >= 0)
        changed.push_back(ui::IndexPath::forItem(indexBottomSel_, 0));
    changed.push_back(ui::IndexPath::forItem(index, 0));
    indexBottomSel_ = index;
    if (scroll && tray_style::showsAnimation()) {
        const auto path = ui::IndexPath::forItem(index, 0);
        // The last package is only scrolled to the middle; every other package is selected with
        // animation and centered.
        if (index == int(bottomItems_.size()) - 1)
            bottomCollection_->scrollToItemAtIndexPath(path, ui::CollectionViewScrollPositionCenteredHorizontally, true);
        else
            bottomCollection_->selectItemAtIndexPath(path, true, ui::CollectionViewScrollPositionCenteredHorizontally);
    }
    // Only the old and new cells reload. When both indexes are the same, the same path appears
    // twice.
    bottomCollection_->reloadItemsAtIndexPaths(changed);
}

void KXDoubleTray::reloadTrayData()
{
    // Data, selection and scroll offsets all return to the start before both rows reload.
    initData();
    indexBottomSel_ = 0;
    topCollection_->setContentOffset({0, 0}, false);
    bottomCollection_->setContentOffset({0, 0}, false);
    topCollection_->reloadData();
    bottomCollection_->reloadData();
}

void KXDoubleTray::observe(const std::string& name,
                           std::function<void(KXDoubleTray&, const foundation::Notification&)> handler)
{
    // The handler reaches the tray only while it lives; the token is kept for removal in the
    // destructor.
    const std::weak_ptr<KXDoubleTray> weakSelf = std::static_pointer_cast<KXDoubleTray>(sharedView());
    observers_.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        name, [weakSelf, handler = std::move(handler)](const foundation::Notification& notification) {
            if (const auto self = weakSelf.lock())
                handler(*self, notification);
        }));
}

std::shared_ptr<ui::Label> KXDoubleTray::cellTitle(const std::string& title)
{
    // The 62-wide label sits inside the 82×40 lower cell; its tag lets
    // packageCellForItemAtIndexPath find it again.
    auto label = ui::Label::create({10, 10, 62, 20});
    label->setTag(kTitleTag);
    label->setTextColor(base::Color::black());
    label->setFont(tray_style::boldFont(14));
    label->setBackgroundColor(std::nullopt);
    label->setTextAlignment(graphics::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setText(title);
    return label;
}

std::shared_ptr<ui::ImageView> KXDoubleTray::cellSelectedImage()
{
    // A 72×34 frame at 5,3 leaves an even border inside the 82×40 lower cell.
    auto frame = tray_style::selectionFrame({5, 3, 72, 34});
    frame->setTag(kSelectionFrameTag);
    return frame;
}

std::shared_ptr<ui::ImageView> KXDoubleTray::topCellImage(std::shared_ptr<const graphics::Image> image)
{
    // A 53×63 view at 6,3 fits inside the 65×69 upper cell.
    auto view = ui::ImageView::create({6, 3, 53, 63});
    view->setBackgroundColor(std::nullopt);
    view->setTag(kTopImageTag);
    view->setImage(std::move(image));
    return view;
}
