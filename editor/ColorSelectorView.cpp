#include "editor/ColorSelectorView.h"

#include <charconv>

#include "common/KXSizeCommon.h"
#include "graphics/NamedImages.h"
#include "ui/CollectionViewFlowLayout.h"

namespace {

const char* const kColorCell = "colorCell";

// White to black, pinks and reds, sand to brown, yellows to olive, greens, blues, purples.
const char* const kPalette[] = {
    "#ffffff", "#9f9f9f", "#6d6d6d", "#333333", "#000000", "#f7a9b0", "#e94c56", "#ef0018", "#ae091f",
    "#5e000a", "#ecd4b6", "#f1ab5b", "#f6831e", "#b44618", "#692d0c", "#f9f4b6", "#f8e97f", "#ffff2c",
    "#bbb51f", "#606111", "#c4e2ab", "#76bf89", "#1c983a", "#126226", "#0c4022", "#a6c7f8", "#71aad0",
    "#3188c8", "#0d4484", "#061f4b", "#fc99fc", "#cc66cc", "#cc33cc", "#983398", "#660066",
};

}  // namespace

std::shared_ptr<ColorSelectorView> ColorSelectorView::initWithFrame(const base::Rect& frame)
{
    auto selector = std::shared_ptr<ColorSelectorView>(new ColorSelectorView(frame));
    selector->build();
    return selector;
}

ColorSelectorView::ColorSelectorView(const base::Rect& frame) : ui::View(frame)
{
}

void ColorSelectorView::build()
{
    populateColorArray();
    const double width = KXSizeCommon::screenWidth();

    doneButton_ =
        ui::Button::create(ui::ButtonType::Custom, {width - kDoneButtonWidth, 0, kDoneButtonWidth, kCellSide});
    doneButton_->setTitle(std::string());
    doneButton_->setTitleColor(base::Color::lightGray());
    doneButton_->setBackgroundImage(graphics::imageNamed("Done Button.png"));
    const std::weak_ptr<ColorSelectorView> weak = std::static_pointer_cast<ColorSelectorView>(sharedView());
    doneButton_->addTarget(ui::ControlEventTouchDown, [weak](ui::Control&) {
        if (const auto self = weak.lock())
            self->done();
    });
    addSubview(doneButton_);

    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    layout->setItemSize({kCellSide, kCellSide});
    layout->setMinimumLineSpacing(0);
    collectionView_ = ui::CollectionView::create({0, 0, width - kDoneButtonWidth, kCellSide}, layout);
    collectionView_->registerClass(kColorCell, [] { return ui::CollectionViewCell::create(); });
    collectionView_->setBackgroundPatternImage(graphics::imageNamed("Font Background.png"));
    collectionView_->setDataSource(weak);
    collectionView_->setDelegate(weak);
    addSubview(collectionView_);
}

void ColorSelectorView::populateColorArray()
{
    colors_.clear();
    for (const char* hex : kPalette)
        colors_.push_back(colorFromHexString(hex));
}

void ColorSelectorView::done()
{
    if (const auto owner = delegate())
        owner->colorsTapDismiss(*this);
}

base::Color ColorSelectorView::colorFromHexString(const std::string& hex)
{
    unsigned value = 0;
    if (hex.size() > 1)
        std::from_chars(hex.data() + 1, hex.data() + hex.size(), value, 16);
    return base::Color::rgb255(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

int ColorSelectorView::numberOfItemsInSection(ui::CollectionView&, int)
{
    return int(colors_.size());
}

std::shared_ptr<ui::CollectionViewCell> ColorSelectorView::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                  const ui::IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(kColorCell, indexPath);
    if (cell)
        cell->setBackgroundColor(colors_.at(std::size_t(indexPath.item)));
    return cell;
}

void ColorSelectorView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    if (const auto owner = delegate())
        owner->colorsDidChooseColor(*this, colors_.at(std::size_t(indexPath.item)));
}
