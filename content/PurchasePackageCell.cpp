#include "content/PurchasePackageCell.h"

#include "common/KXColorCommon.h"
#include "graphics/Font.h"

namespace {

constexpr double kStripHeight = 44;
constexpr double kMargin = 15;
constexpr double kButtonWidth = 96;
constexpr double kButtonHeight = 30;
constexpr double kBorderInset = 8;

std::shared_ptr<ui::Label> whiteLabel(const char* fontName, double size)
{
    auto label = ui::Label::create();
    label->setFont(graphics::Font::namedOrSystemFont(fontName, size));
    label->setTextColor(base::Color::white());
    label->setBackgroundColor(base::Color::clear());
    return label;
}

}  // namespace

PurchasePackageCell::PurchasePackageCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<PurchasePackageCell> PurchasePackageCell::create()
{
    auto cell = std::shared_ptr<PurchasePackageCell>(new PurchasePackageCell());
    cell->build();
    cell->addSubviews();
    return cell;
}

void PurchasePackageCell::addSubviews()
{
    packageImage = ui::ImageView::create();
    packageImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    packageImage->setClipsToBounds(true);
    overlayBorderView = ui::View::create();
    overlayBorderView->setBackgroundColor(base::Color::clear());
    overlayBorderView->layer()->setBorderWidth(2);
    overlayBorderView->layer()->setBorderColor(base::Color::white().withAlpha(0.8));
    overlayDisplayView = ui::View::create();
    overlayDisplayView->setBackgroundColor(base::Color::black().withAlpha(0.55));
    packageTitleLabel = whiteLabel("Gotham-Medium", 16);
    packageContentLabel = whiteLabel("Gotham-Book", 12);
    overlayDisplayView->addSubview(packageTitleLabel);
    overlayDisplayView->addSubview(packageContentLabel);
    purchaseButton = ui::Button::create(ui::ButtonType::Custom);
    purchaseButton->setTitle("DOWNLOAD");
    purchaseButton->setTitleColor(base::Color::white());
    purchaseButton->titleLabel()->setFont(graphics::Font::namedOrSystemFont("Gotham-Medium", 13));
    purchaseButton->setBackgroundColor(KXColorCommon::kadrixRed());
    purchaseButton->layer()->setCornerRadius(kButtonHeight / 2);
    std::weak_ptr<PurchasePackageCell> weak = std::static_pointer_cast<PurchasePackageCell>(shared_from_this());
    purchaseButton->addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control& sender) {
        if (const auto self = weak.lock())
            self->download(sender);
    });
    overlayView = ui::View::create();
    overlayView->setBackgroundColor(base::Color::black().withAlpha(0.45));
    auto downloaded = whiteLabel("Gotham-Medium", 14);
    downloaded->setText("DOWNLOADED");
    downloaded->setTextAlignment(graphics::TextAlignment::Center);
    downloaded->setTag(1);
    overlayView->addSubview(downloaded);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             packageImage, overlayBorderView, overlayDisplayView, purchaseButton, overlayView})
        contentView()->addSubview(view);
}

void PurchasePackageCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const base::Rect bounds = contentView()->bounds();
    packageImage->setFrame(bounds);
    overlayBorderView->setFrame(bounds.insetBy(kBorderInset, kBorderInset));
    overlayView->setFrame(bounds);
    if (const auto label = overlayView->viewWithTag(1))
        label->setFrame(bounds);
    overlayDisplayView->setFrame(base::Rect(0, bounds.height() - kStripHeight, bounds.width(), kStripHeight));
    const double textWidth = bounds.width() - 3 * kMargin - kButtonWidth;
    packageTitleLabel->setFrame(base::Rect(kMargin, 4, textWidth, 22));
    packageContentLabel->setFrame(base::Rect(kMargin, 24, textWidth, 16));
    purchaseButton->setFrame(base::Rect(bounds.width() - kMargin - kButtonWidth,
                                        bounds.height() - (kStripHeight + kButtonHeight) / 2, kButtonWidth,
                                        kButtonHeight));
}

void PurchasePackageCell::download(ui::Control&)
{
    if (const auto listener = delegate.lock())
        listener->downloadItemAtRow(row);
}
