// Shows the header bar in its three styles in the real window, for a look at it
// on a desktop or a virtual display. The buttons react: the left one switches
// between back and close, the right one opens and closes the album drop-down.

#include <memory>

#include "common/AnimatedFlatButton.h"
#include "common/KXHeaderView.h"
#include "graphics/NamedImages.h"
#include "systemui/ApplicationMain.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

class Showcase : public ui::ApplicationDelegate, public KXHeaderViewDelegate,
                 public std::enable_shared_from_this<Showcase> {
public:
    bool didFinishLaunching(const ui::LaunchOptions&) override
    {
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
        window->setBackgroundColor(base::Color::white());
        const auto self = shared_from_this();

        auto picker = KXHeaderView::headerViewWithStyle(KXHeaderViewStyleColor, self);
        picker->setTitle("Albums");
        picker->setLeftButtonPopType(AnimatedFlatButton::kIconBack);
        picker->setRightButtonPopType(AnimatedFlatButton::kIconChevronDown);
        window->addSubview(picker);

        auto editor = KXHeaderView::headerViewWithStyle(KXHeaderViewStyleDark, self);
        editor->setKadrixTitle();
        editor->setLeftButtonPopType(AnimatedFlatButton::kIconClose);
        editor->setRightButtonImage(graphics::imageNamed("Share"));
        editor->setFrame(base::Rect(0, 120, editor->bounds().width(), editor->bounds().height()));
        window->addSubview(editor);

        auto black = KXHeaderView::headerViewWithStyle(KXHeaderViewStyleBlack, self);
        black->setTitle("Settings");
        black->setLeftButtonImage(graphics::imageNamed("Settings Icon"));
        black->setRightButtonImage(graphics::imageNamed("button_check"));
        black->setFrame(base::Rect(0, 240, black->bounds().width(), black->bounds().height()));
        window->addSubview(black);
        return true;
    }

    void headerTappedLeftButton(KXHeaderView& header, AnimatedFlatButton& button) override
    {
        const bool back = button.currentIconType() == AnimatedFlatButton::kIconBack;
        header.setLeftButtonPopType(back ? AnimatedFlatButton::kIconClose : AnimatedFlatButton::kIconBack);
    }

    void headerTappedRightButton(KXHeaderView& header, AnimatedFlatButton& button) override
    {
        const bool closed = button.currentIconType() == AnimatedFlatButton::kIconChevronDown;
        header.setRightButtonPopType(closed ? AnimatedFlatButton::kIconChevronUp : AnimatedFlatButton::kIconChevronDown);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    return ui::applicationMain(argc, argv, [] { return std::make_shared<Showcase>(); });
}
