/*
 * Shows the fonts of every FontManager package in one horizontal row, one section per package.
 * Each cell carries a label with the font's name in its own face, and the chosen cell is framed
 * with a 2-point border. A tap stores the path, redraws the row and gives the delegate the face
 * from faceForFont; setSelectedFontIndex sets the selection from outside and centres it. Every
 * lookup goes through fontAt, which bounds-checks both the section and the item.
 */
#include "editor/trays/KXFontsTray.h"

#include "common/KXSizeCommon.h"
#include "content/FontManager.h"
#include "editor/trays/TrayStyle.h"
#include "ui/CollectionViewFlowLayout.h"

namespace {

constexpr const char* kFontCell = "fontCell";
// The label is found again by this tag in a reused cell, so each cell builds its label only once.
constexpr int kTitleTag = 88;
// The row's height; initWithFrame centres the row vertically in the tray.
constexpr double kRowHeight = 60;

// A font the system lacks still shows its name, in the system face.
graphics::Font titleFont(const std::optional<graphics::Font>& font)
{
    // A font the system lacks gets the system font at Font::kPointSize.
    return font.value_or(graphics::Font::systemFont(Font::kPointSize));
}

}  // namespace

std::shared_ptr<KXFontsTray> KXFontsTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXFontsTray>(new KXFontsTray(frame)));
}

base::Size KXFontsTray::bestFrameSize()
{
    return {KXSizeCommon::screenWidth(), KXSizeCommon::editorTabBarHeight()};
}

KXFontsTray::KXFontsTray(const base::Rect& frame) : KXBottomTray(frame) {}

void KXFontsTray::initWithFrame()
{
    KXBottomTray::initWithFrame();
    // The packages are read once here and are not read again afterwards.
    fontsPackages_ = FontManager::fontPackages();
    setBackgroundColor(std::nullopt);
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    layout->setItemSize({113, kRowHeight});
    layout->setMinimumLineSpacing(0);
    const base::Size size = bounds().size;
    // The row is centred vertically; for example, a tray 100 high puts it at y 20.
    fontsCollection_ = ui::CollectionView::create({0, (size.height - kRowHeight) / 2, size.width, kRowHeight}, layout);
    const auto self = std::static_pointer_cast<KXFontsTray>(sharedView());
    fontsCollection_->setDelegate(self);
    fontsCollection_->setDataSource(self);
    // The cells are created bare; cellForItemAtIndexPath adds the label when a cell is first used.
    fontsCollection_->registerClass(kFontCell, [] { return ui::CollectionViewCell::create(); });
    fontsCollection_->setBackgroundColor(std::nullopt);
    addSubview(fontsCollection_);
}

void KXFontsTray::setSelectedFontIndex(std::optional<ui::IndexPath> indexPath)
{
    indexSelectedFont_ = indexPath;
    fontsCollection_->reloadData();
    // With no selection the first font is centred. The fontAt check avoids scrolling to a path
    // that has no font, such as when there are no packages or the path is stale.
    const ui::IndexPath centred = indexPath.value_or(ui::IndexPath::forItem(0, 0));
    if (fontAt(centred))
        fontsCollection_->scrollToItemAtIndexPath(centred, ui::CollectionViewScrollPositionCenteredHorizontally, false);
}

std::shared_ptr<Font> KXFontsTray::fontAt(const ui::IndexPath& indexPath) const
{
    // A negative or out-of-range section or item gives null, never an out-of-bounds read.
    if (indexPath.section < 0 || std::size_t(indexPath.section) >= fontsPackages_.size())
        return nullptr;
    const auto& fonts = fontsPackages_[std::size_t(indexPath.section)]->fonts();
    if (indexPath.item < 0 || std::size_t(indexPath.item) >= fonts.size())
        return nullptr;
    return fonts[std::size_t(indexPath.item)];
}

int KXFontsTray::numberOfSectionsInCollectionView(ui::CollectionView& /*collectionView*/)
{
    return int(fontsPackages_.size());
}

int KXFontsTray::numberOfItemsInSection(ui::CollectionView& /*collectionView*/, int section)
{
    if (section < 0 || std::size_t(section) >= fontsPackages_.size())
        return 0;
    // Uses the count the package reports.
    return fontsPackages_[std::size_t(section)]->count();
}

std::shared_ptr<ui::CollectionViewCell> KXFontsTray::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                            const ui::IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(kFontCell, indexPath);
    const auto font = fontAt(indexPath);
    // A path with no font returns the cell as dequeued, without a label.
    if (!cell || !font)
        return cell;
    auto title = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kTitleTag));
    // The first use builds the label and sets the border colour and corner radius once; later uses
    // only change the text and the face.
    if (!title) {
        title = cellTitle(font->name(), font->font());
        cell->addSubview(title);
        cell->layer()->setBorderColor(tray_style::darkColor());
        cell->layer()->setCornerRadius(5);
    } else {
        title->setText(font->name());
        title->setFont(titleFont(font->font()));
    }
    // Set on every use, because a reused cell may still carry the frame from another path.
    cell->layer()->setBorderWidth(indexSelectedFont_ == indexPath ? 2 : 0);
    // Set on every use, which overrides the black that cellTitle starts with.
    title->setTextColor(tray_style::darkColor());
    cell->setBackgroundColor(std::nullopt);
    return cell;
}

std::shared_ptr<ui::Label> KXFontsTray::cellTitle(const std::string& title, const std::optional<graphics::Font>& font)
{
    // A 4-point inset on all sides in the 113 by 60 cell: 4 + 105 + 4 = 113 and 4 + 52 + 4 = 60.
    auto label = ui::Label::create({4, 4, 105, 52});
    label->setTag(kTitleTag);
    label->setTextColor(base::Color::black());
    label->setText(title);
    label->setBackgroundColor(std::nullopt);
    label->setTextAlignment(graphics::TextAlignment::Center);
    // Long names shrink to fit the label's width.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setFont(titleFont(font));
    return label;
}

graphics::Font KXFontsTray::faceForFont(const Font& font)
{
    // Tries the font's own face, then the default font's face, then the system font, so a face is
    // always returned.
    if (font.font())
        return *font.font();
    const auto fallback = FontManager::defaultFont();
    if (fallback && fallback->font())
        return *fallback->font();
    return graphics::Font::systemFont(Font::kPointSize);
}

void KXFontsTray::didSelectItemAtIndexPath(ui::CollectionView& /*collectionView*/, const ui::IndexPath& indexPath)
{
    const auto font = fontAt(indexPath);
    // A tap on a path with no font is ignored.
    if (!font)
        return;
    indexSelectedFont_ = indexPath;
    // The reload moves the frame to the newly chosen cell.
    fontsCollection_->reloadData();
    // The delegate is held weakly; if it is gone, the selection is still stored but nobody is
    // told.
    if (const auto owner = delegate())
        owner->fontsTrayDidChooseFont(*this, faceForFont(*font), indexPath);
}
