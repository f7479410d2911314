#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Color.h"
#include "graphics/Image.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

enum class ButtonType { Custom, System };

// A control with a title, an image and a background image for each state, as
// the phone's buttons: a state without its own value shows the normal one. The
// image and the title sit side by side, in the middle unless the content
// alignment says otherwise; the background fills the button. A system
// button's title takes the tint colour, dimmed while highlighted.
class Button : public Control {
public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom, const base::Rect& frame = {});

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, unsigned state = ControlStateNormal);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(std::optional<base::Color> color, unsigned state = ControlStateNormal);
    base::Color titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<const graphics::Image> image, unsigned state = ControlStateNormal);
    std::shared_ptr<const graphics::Image> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<const graphics::Image> image, unsigned state = ControlStateNormal);
    std::shared_ptr<const graphics::Image> backgroundImageForState(unsigned state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::shared_ptr<const graphics::Image> currentImage() const { return imageForState(state()); }

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    void layoutSubviews() override;
    base::Size sizeThatFits(const base::Size& size) const override;
    void tintColorDidChange() override;
    // A one-finger single tap on the button is the button's.
    bool gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const override;

protected:
    Button(ButtonType type, const base::Rect& frame);
    // Subviews are added once the button is shared.
    void build();
    void stateDidChange() override;

private:
    template <class T>
    static std::optional<T> lookUp(const std::map<unsigned, T>& values, unsigned state);
    void updateContent();

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, base::Color> titleColors_;
    std::map<unsigned, std::shared_ptr<const graphics::Image>> images_;
    std::map<unsigned, std::shared_ptr<const graphics::Image>> backgroundImages_;
    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
};

}  // namespace ui
