#include "ui/Keyboard.h"

#include "foundation/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {

const base::Color kPanelColor = base::Color::rgb255(209, 213, 219);
const base::Color kHintColor = base::Color::rgb255(110, 113, 118);

const char* returnKeyTitle(ReturnKeyType type)
{
    switch (type) {
    case ReturnKeyType::Go:
        return "Go";
    case ReturnKeyType::Next:
        return "Next";
    case ReturnKeyType::Done:
        return "Done";
    case ReturnKeyType::Search:
        return "Search";
    case ReturnKeyType::Send:
        return "Send";
    case ReturnKeyType::Default:
        break;
    }
    return "return";
}

void post(const char* name, const base::Rect& begin, const base::Rect& end)
{
    foundation::NotificationCenter::defaultCenter().post(
        name, std::make_shared<KeyboardNotificationInfo>(KeyboardNotificationInfo{begin, end, Keyboard::kAnimationDuration}));
}

}  // namespace

Keyboard::Keyboard(Window& window)
    : window_(window), container_(View::create()), panel_(View::create()), hint_(Label::create())
{
    panel_->setBackgroundColor(kPanelColor);
    hint_->setTextColor(kHintColor);
    hint_->setTextAlignment(TextAlignment::Center);
    hint_->setNumberOfLines(0);
    hint_->setFont(graphics::Font::systemFont(15));
    panel_->addSubview(hint_);
    container_->addSubview(panel_);
}

Keyboard::~Keyboard()
{
    container_->removeFromSuperview();
}

base::Rect Keyboard::frameFor(bool shown) const
{
    const base::Rect bounds = window_.bounds();
    const double height = kHeight + (accessory_ ? accessory_->frame().height() : 0);
    return base::Rect(0, shown ? bounds.maxY() - height : bounds.maxY(), bounds.width(), height);
}

base::Rect Keyboard::frame() const
{
    return frameFor(shown_);
}

void Keyboard::show(const std::shared_ptr<View>& accessory, ReturnKeyType returnKey)
{
    const base::Rect begin = frame();
    if (accessory_ != accessory) {
        if (accessory_ && accessory_->superview() == container_)
            accessory_->removeFromSuperview();
        accessory_ = accessory;
    }
    shown_ = true;
    const base::Rect end = frame();
    const double accessoryHeight = accessory_ ? accessory_->frame().height() : 0;
    hint_->setText(std::string("Type with your keyboard\n") + returnKeyTitle(returnKey) + ": Enter");
    View::performWithoutAnimation([&] {
        if (begin.minY() >= window_.bounds().maxY())
            container_->setFrame(begin);
        panel_->setFrame(base::Rect(0, accessoryHeight, end.width(), kHeight));
        hint_->setFrame(base::Rect(20, 0, end.width() - 40, kHeight));
        if (accessory_) {
            accessory_->setFrame(base::Rect(0, 0, end.width(), accessoryHeight));
            container_->addSubview(accessory_);
        }
    });
    if (container_->superview().get() != &window_)
        window_.addSubviewAtLevel(container_, WindowLevel::Keyboard);
    post(kKeyboardWillShowNotification, begin, end);
    const unsigned generation = ++*generation_;
    std::weak_ptr<unsigned> current = generation_;
    View::animate(kAnimationDuration, 0, AnimationCurve::EaseInOut, [&] { container_->setFrame(end); },
                  [current, generation, begin, end](bool) {
                      const auto latest = current.lock();
                      if (latest && *latest == generation)
                          post(kKeyboardDidShowNotification, begin, end);
                  });
}

void Keyboard::hide()
{
    if (!shown_)
        return;
    const base::Rect begin = frame();
    shown_ = false;
    const base::Rect end = frame();
    post(kKeyboardWillHideNotification, begin, end);
    const unsigned generation = ++*generation_;
    std::weak_ptr<unsigned> current = generation_;
    View::animate(kAnimationDuration, 0, AnimationCurve::EaseInOut, [&] { container_->setFrame(end); },
                  [current, generation, container = container_, begin, end](bool) {
                      const auto latest = current.lock();
                      if (!latest || *latest != generation)
                          return;
                      container->removeFromSuperview();
                      post(kKeyboardDidHideNotification, begin, end);
                  });
}

}  // namespace ui
