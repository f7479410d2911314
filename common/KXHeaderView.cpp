#include "common/KXHeaderView.h"

#include "common/KXColorCommon.h"
#include "common/KXFontCommon.h"
#include "device/Device.h"
#include "graphics/NamedImages.h"
#include "ui/Screen.h"

namespace {

constexpr double kTitleWidth = 200;
constexpr double kContentHeight = 50;
constexpr double kButtonWidth = 60;

bool reachesUnderStatusBar()
{
    return device::current().systemVersion >= 7;
}

// Where the title and the buttons start from the top.
double contentTop()
{
    return reachesUnderStatusBar() ? 15 : 0;
}

double barWidth()
{
    return ui::Screen::applicationFrame().width();
}

}  // namespace

std::shared_ptr<KXHeaderView> KXHeaderView::initWithFrame(const base::Rect& frame)
{
    return std::shared_ptr<KXHeaderView>(new KXHeaderView(frame));
}

double KXHeaderView::barHeight()
{
    return reachesUnderStatusBar() ? 64 : 49;
}

std::shared_ptr<KXHeaderView> KXHeaderView::headerViewWithStyle(KXHeaderViewStyle style,
                                                                std::weak_ptr<KXHeaderViewDelegate> delegate)
{
    auto header = initWithFrame(base::Rect(0, 0, barWidth(), barHeight()));
    header->initUI();
    header->setAppearanceWithStyle(style);
    header->setDelegate(std::move(delegate));
    return header;
}

std::shared_ptr<KXHeaderView> KXHeaderView::headerViewWithDelegate(std::weak_ptr<KXHeaderViewDelegate> delegate)
{
    return headerViewWithStyle(KXHeaderViewStyleDark, std::move(delegate));
}

void KXHeaderView::initUI()
{
    addTitleLabel();
    addTiteImage();
    addLeftButton();
    addRightButton();
}

void KXHeaderView::addTitleLabel()
{
    titleLabel_ = ui::Label::create(base::Rect((barWidth() - kTitleWidth) / 2, contentTop(), kTitleWidth, kContentHeight));
    titleLabel_->setBackgroundColor(base::Color::clear());
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(titleLabel_);
}

void KXHeaderView::addTiteImage()
{
    titleImageView_ = ui::ImageView::create(titleLabel_->frame());
    titleImageView_->setBackgroundColor(base::Color::clear());
    titleImageView_->setContentMode(ui::ContentMode::Center);
    titleImageView_->setHidden(true);
    addSubview(titleImageView_);
}

std::shared_ptr<AnimatedFlatButton> KXHeaderView::makeButton(double x, void (KXHeaderView::*tap)(AnimatedFlatButton&))
{
    auto button = AnimatedFlatButton::create(base::Rect(x, contentTop(), kButtonWidth, kContentHeight),
                                             AnimatedFlatButton::kIconMenu, kIconScale);
    // The header owns its buttons: their actions hold it weakly.
    std::weak_ptr<KXHeaderView> weak = std::static_pointer_cast<KXHeaderView>(sharedView());
    button->addTarget(ui::ControlEventTouchUpInside, [weak, tap](ui::Control& control) {
        if (auto header = weak.lock())
            ((*header).*tap)(static_cast<AnimatedFlatButton&>(control));
    });
    addSubview(button);
    return button;
}

void KXHeaderView::addLeftButton()
{
    leftButton_ = makeButton(-7, &KXHeaderView::leftButtonTap);
}

void KXHeaderView::addRightButton()
{
    rightButton_ = makeButton(barWidth() - 53, &KXHeaderView::rightButtonTap);
}

void KXHeaderView::setAppearanceWithStyle(KXHeaderViewStyle style)
{
    switch (style) {
    case KXHeaderViewStyleColor:
        return setColorHeaderAppearance();
    case KXHeaderViewStyleBlack:
        return setBlackHeaderAppearance();
    default:
        return setDarkHeaderAppearance();
    }
}

void KXHeaderView::setColorHeaderAppearance()
{
    applyAppearance(KXColorCommon::kadrixRed());
}

void KXHeaderView::setDarkHeaderAppearance()
{
    applyAppearance(KXColorCommon::kadrixDarkColor());
}

void KXHeaderView::setBlackHeaderAppearance()
{
    applyAppearance(KXColorCommon::kadrixBlack());
}

void KXHeaderView::applyAppearance(const base::Color& background)
{
    setBackgroundColor(background);
    setTitleColor(KXColorCommon::kadrixWhite());
    setButtonsTint(KXColorCommon::kadrixWhite());
}

void KXHeaderView::setKadrixTitle()
{
    setTitleImage(graphics::imageNamed("KadrixLogo_Header"));
}

void KXHeaderView::setTitle(const std::string& title)
{
    titleImageView_->setHidden(true);
    titleLabel_->setHidden(false);
    titleLabel_->setText(title);
    // Without the font the label takes the platform's font for an unknown name.
    titleLabel_->setFont(KXFontCommon::headerTitleFont().value_or(ui::Label::defaultFont()));
}

void KXHeaderView::setTitleImage(std::shared_ptr<const graphics::Image> image)
{
    titleLabel_->setHidden(true);
    titleImageView_->setHidden(false);
    titleImageView_->setImage(std::move(image));
}

void KXHeaderView::setTitleFont(const graphics::Font& font)
{
    titleLabel_->setFont(font);
}

void KXHeaderView::setTitleColor(const base::Color& color)
{
    titleLabel_->setTextColor(color);
}

void KXHeaderView::setTitleHidden(bool hidden)
{
    titleLabel_->setHidden(hidden);
}

void KXHeaderView::setLeftButtonImage(std::shared_ptr<const graphics::Image> image)
{
    leftButton_->setIconHidden(true);
    leftButton_->setImage(std::move(image), ui::ControlStateNormal);
}

void KXHeaderView::setRightButtonImage(std::shared_ptr<const graphics::Image> image)
{
    rightButton_->setIconHidden(true);
    rightButton_->setImage(std::move(image), ui::ControlStateNormal);
}

void KXHeaderView::setLeftButtonPopType(int iconType)
{
    leftButton_->setImage(nullptr, ui::ControlStateNormal);
    leftButton_->animateToType(iconType);
}

void KXHeaderView::setRightButtonPopType(int iconType)
{
    rightButton_->setImage(nullptr, ui::ControlStateNormal);
    rightButton_->animateToType(iconType);
}

void KXHeaderView::setLeftButtonTint(const base::Color& color)
{
    leftButton_->setTintColor(color);
    leftButton_->setLineTintColor(color, ui::ControlStateNormal);
}

void KXHeaderView::setRightButtonTint(const base::Color& color)
{
    rightButton_->setTintColor(color);
    rightButton_->setLineTintColor(color, ui::ControlStateNormal);
}

void KXHeaderView::setButtonsTint(const base::Color& color)
{
    setLeftButtonTint(color);
    setRightButtonTint(color);
}

void KXHeaderView::setRightButtonEnabled(bool enabled)
{
    rightButton_->setEnabled(enabled);
}

void KXHeaderView::setLeftButtonEnabled(bool enabled)
{
    leftButton_->setEnabled(enabled);
}

void KXHeaderView::setButtonsEnabled(bool enabled)
{
    setRightButtonEnabled(enabled);
    setLeftButtonEnabled(enabled);
}

void KXHeaderView::setRightButtonHidden(bool hidden)
{
    rightButton_->setHidden(hidden);
}

void KXHeaderView::setLeftButtonHidden(bool hidden)
{
    leftButton_->setHidden(hidden);
}

void KXHeaderView::setButtonsHidden(bool hidden)
{
    setRightButtonHidden(hidden);
    setLeftButtonHidden(hidden);
}

void KXHeaderView::leftButtonTap(AnimatedFlatButton& button)
{
    if (auto d = delegate())
        d->headerTappedLeftButton(*this, button);
}

void KXHeaderView::rightButtonTap(AnimatedFlatButton& button)
{
    if (auto d = delegate())
        d->headerTappedRightButton(*this, button);
}
