#pragma once

#include <memory>
#include <string>

#include "base/Color.h"
#include "common/AnimatedFlatButton.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

class KXHeaderView;

// Colour styles of the header; any other value is treated as dark.
enum KXHeaderViewStyle : unsigned {
    KXHeaderViewStyleColor = 0,
    KXHeaderViewStyleDark = 1,
    KXHeaderViewStyleBlack = 2,
};

class KXHeaderViewDelegate {
public:
    virtual ~KXHeaderViewDelegate() = default;
    virtual void headerTappedLeftButton(KXHeaderView& header, AnimatedFlatButton& button) = 0;
    virtual void headerTappedRightButton(KXHeaderView& header, AnimatedFlatButton& button) = 0;
};

// The bar across the top of the screens: a text or logo title between two
// animated flat buttons, whose taps go to the delegate.
class KXHeaderView : public ui::View {
public:
    static std::shared_ptr<KXHeaderView> headerViewWithStyle(KXHeaderViewStyle style,
                                                             std::weak_ptr<KXHeaderViewDelegate> delegate);
    // The dark style.
    static std::shared_ptr<KXHeaderView> headerViewWithDelegate(std::weak_ptr<KXHeaderViewDelegate> delegate);
    // A plain view: builds nothing.
    static std::shared_ptr<KXHeaderView> initWithFrame(const base::Rect& frame);

    // The bar's height: 64 from system 7 on (it reaches under the status bar), else 49.
    static double barHeight();

    void initUI();
    void setAppearanceWithStyle(KXHeaderViewStyle style);

    void setKadrixTitle();
    void setTitle(const std::string& title);
    void setTitleImage(std::shared_ptr<const graphics::Image> image);
    void setTitleFont(const graphics::Font& font);
    void setTitleColor(const base::Color& color);
    void setTitleHidden(bool hidden);

    void setLeftButtonImage(std::shared_ptr<const graphics::Image> image);
    void setRightButtonImage(std::shared_ptr<const graphics::Image> image);
    void setLeftButtonPopType(int iconType);
    void setRightButtonPopType(int iconType);
    void setLeftButtonTint(const base::Color& color);
    void setRightButtonTint(const base::Color& color);
    void setButtonsTint(const base::Color& color);
    void setRightButtonEnabled(bool enabled);
    void setLeftButtonEnabled(bool enabled);
    void setButtonsEnabled(bool enabled);
    void setRightButtonHidden(bool hidden);
    void setLeftButtonHidden(bool hidden);
    void setButtonsHidden(bool hidden);

    void leftButtonTap(AnimatedFlatButton& button);
    void rightButtonTap(AnimatedFlatButton& button);

    std::shared_ptr<KXHeaderViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KXHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& titleImageView() const { return titleImageView_; }
    const std::shared_ptr<AnimatedFlatButton>& rightButton() const { return rightButton_; }
    const std::shared_ptr<AnimatedFlatButton>& leftButton() const { return leftButton_; }

    static constexpr double kIconScale = 0.38;

protected:
    explicit KXHeaderView(const base::Rect& frame) : View(frame) {}

private:
    void addTitleLabel();
    void addTiteImage();
    void addLeftButton();
    void addRightButton();
    void setColorHeaderAppearance();
    void setDarkHeaderAppearance();
    void setBlackHeaderAppearance();
    void applyAppearance(const base::Color& background);
    std::shared_ptr<AnimatedFlatButton> makeButton(double x, void (KXHeaderView::*tap)(AnimatedFlatButton&));

    std::weak_ptr<KXHeaderViewDelegate> delegate_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> titleImageView_;
    std::shared_ptr<AnimatedFlatButton> rightButton_;
    std::shared_ptr<AnimatedFlatButton> leftButton_;
};
