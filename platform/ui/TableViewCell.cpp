#include "ui/TableViewCell.h"

#include <algorithm>

#include "ui/CellBackground.h"
#include "ui/DisclosureIndicatorView.h"
#include "ui/Screen.h"

namespace ui {

namespace {

constexpr double kMargin = 15;
constexpr double kValue2TitleWidth = 67;
constexpr double kDeselectFade = 0.25;
// The content view gives up this much of the row's right end to an accessory.
constexpr double kAccessoryWidth = 33;

base::Color selectionColor(TableViewCellSelectionStyle style)
{
    return style == TableViewCellSelectionStyle::Blue ? base::Color::rgb(0, 122 / 255.0, 1)
                                                      : base::Color::rgb(217 / 255.0, 217 / 255.0, 217 / 255.0);
}

}  // namespace

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, const std::string& reuseIdentifier)
{
    auto cell = std::shared_ptr<TableViewCell>(new TableViewCell(style, reuseIdentifier));
    cell->build();
    return cell;
}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(base::Rect(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(View::create()),
      textLabel_(Label::create()),
      imageView_(ImageView::create()),
      selectedBackgroundView_(View::create()),
      separator_(View::create())
{
    setBackgroundColor(base::Color::white());
    if (style != TableViewCellStyle::Default)
        detailTextLabel_ = Label::create();
}

void TableViewCell::build()
{
    selectedBackgroundView_->setBackgroundColor(selectionColor(selectionStyle_));
    selectedBackgroundView_->setAlpha(0);
    addSubview(selectedBackgroundView_);
    addSubview(contentView_);
    addSubview(separator_);
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    textLabel_->setFont(graphics::Font::systemFont(style_ == TableViewCellStyle::Value2 ? 15 : 17));
    if (style_ == TableViewCellStyle::Value2) {
        textLabel_->setTextAlignment(TextAlignment::Right);
        textLabel_->setTextColor(base::Color::rgb(0, 122 / 255.0, 1));
    }
    if (detailTextLabel_) {
        detailTextLabel_->setFont(graphics::Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 15));
        detailTextLabel_->setTextColor(style_ == TableViewCellStyle::Value1 ? base::Color::grey(0.56)
                                                                            : base::Color::black());
        if (style_ == TableViewCellStyle::Value1)
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
        contentView_->addSubview(detailTextLabel_);
    }
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    replaceCellBackground(*this, backgroundView_, std::move(view));
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    replaceCellBackground(*this, selectedBackgroundView_, std::move(view), contentView_.get());
    updateSelectedBackground(false);
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    selectionStyle_ = style;
    if (selectedBackgroundView_ && style != TableViewCellSelectionStyle::None)
        selectedBackgroundView_->setBackgroundColor(selectionColor(style));
    updateSelectedBackground(false);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    selected_ = selected;
    updateSelectedBackground(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    highlighted_ = highlighted;
    updateSelectedBackground(animated);
}

void TableViewCell::updateSelectedBackground(bool animated)
{
    if (!selectedBackgroundView_)
        return;
    const bool shows = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    const double alpha = shows ? 1 : 0;
    if (animated)
        View::animate(kDeselectFade, [&] { selectedBackgroundView_->setAlpha(alpha); });
    else
        performWithoutAnimation([&] { selectedBackgroundView_->setAlpha(alpha); });
}

void TableViewCell::setSeparator(const base::Color& color, double left, double right, bool shown)
{
    separator_->setBackgroundColor(color);
    separator_->setHidden(!shown);
    separatorLeft_ = left;
    separatorRight_ = right;
    setNeedsLayout();
}

void TableViewCell::prepareForReuse()
{
    selected_ = highlighted_ = false;
    updateSelectedBackground(false);
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (type == accessoryType_)
        return;
    accessoryType_ = type;
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = type == TableViewCellAccessoryType::DisclosureIndicator ? DisclosureIndicatorView::create() : nullptr;
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    const base::Rect full = bounds();
    const double hairline = 1 / std::max(1.0, Screen::scale());
    const base::Rect b(full.minX(), full.minY(), accessoryView_ ? std::max(0.0, full.width() - kAccessoryWidth) : full.width(),
                       full.height());
    contentView_->setFrame(b);
    if (accessoryView_) {
        const base::Size size = accessoryView_->bounds().size;
        accessoryView_->setFrame(base::Rect(full.maxX() - kMargin - size.width, (full.height() - size.height) / 2,
                                            size.width, size.height));
    }
    if (backgroundView_)
        backgroundView_->setFrame(full);
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(full);
    separator_->setFrame(base::Rect(separatorLeft_, full.height() - hairline,
                                    std::max(0.0, full.width() - separatorLeft_ - separatorRight_), hairline));

    double x = kMargin;
    if (const auto image = imageView_->image()) {
        const base::Size size = image->size();
        imageView_->setFrame(base::Rect(x, (b.height() - size.height) / 2, size.width, size.height));
        x += size.width + kMargin;
    } else {
        imageView_->setFrame({});
    }
    const double width = std::max(0.0, b.width() - x - kMargin);
    switch (style_) {
    case TableViewCellStyle::Default:
        textLabel_->setFrame(base::Rect(x, 0, width, b.height()));
        break;
    case TableViewCellStyle::Subtitle: {
        const double top = b.height() / 2 - 20;
        textLabel_->setFrame(base::Rect(x, top, width, 22));
        detailTextLabel_->setFrame(base::Rect(x, top + 22, width, 16));
        break;
    }
    case TableViewCellStyle::Value1:
        textLabel_->setFrame(base::Rect(x, 0, width / 2, b.height()));
        detailTextLabel_->setFrame(base::Rect(x + width / 2, 0, width / 2, b.height()));
        break;
    case TableViewCellStyle::Value2:
        textLabel_->setFrame(base::Rect(x, 0, kValue2TitleWidth, b.height()));
        detailTextLabel_->setFrame(base::Rect(x + kValue2TitleWidth + 6, 0,
                                              std::max(0.0, width - kValue2TitleWidth - 6), b.height()));
        break;
    }
}

}  // namespace ui
