#include "ui/ActionSheet.h"

#include "base/Log.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kCornerRadius = 4;
constexpr double kTitlePadding = 14;
const base::Color kButtonColor = base::Color::rgb(0, 122 / 255.0, 1);
const base::Color kDestructiveColor = base::Color::rgb255(255, 59, 48);
const base::Color kTitleColor = base::Color::grey(0.56);

std::shared_ptr<View> makeGroup(double width)
{
    auto group = View::create(base::Rect(0, 0, width, 0));
    group->setBackgroundColor(base::Color::grey(0.97));
    group->layer()->setCornerRadius(kCornerRadius);
    group->setClipsToBounds(true);
    return group;
}

}  // namespace

std::shared_ptr<ActionSheet> ActionSheet::create(std::optional<std::string> title,
                                                 std::weak_ptr<ActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles)
{
    auto sheet = std::shared_ptr<ActionSheet>(new ActionSheet(std::move(title)));
    sheet->delegate_ = std::move(delegate);
    if (destructiveButtonTitle)
        sheet->destructiveIndex_ = sheet->addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (const auto& other : otherButtonTitles)
        sheet->addButtonWithTitle(other);
    if (cancelButtonTitle)
        sheet->setCancelButtonIndex(sheet->addButtonWithTitle(std::move(*cancelButtonTitle)));
    return sheet;
}

void ActionSheet::showInView(const View& view)
{
    const auto window = view.window();
    if (!window) {
        base::log("An action sheet needs a view in a window; nothing shown");
        return;
    }
    if (!isVisible())
        presentIn(*window);
}

void ActionSheet::layOutBox(const base::Size& windowSize)
{
    windowSize_ = windowSize;
    const double width = windowSize.width - 2 * kMargin;
    sheet_ = View::create();
    auto main = makeGroup(width);
    double y = 0;
    if (title_ && !title_->empty()) {
        auto label = makeLabel(*title_, graphics::Font::systemFont(13), kTitleColor, width - 2 * kTitlePadding);
        label->setFrame(base::Rect(kTitlePadding, kTitlePadding, width - 2 * kTitlePadding, label->frame().height()));
        main->addSubview(label);
        y = label->frame().maxY() + kTitlePadding;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelButtonIndex())
            continue;
        auto button = makeButton(i, i == destructiveIndex_ ? kDestructiveColor : kButtonColor, false, 20);
        button->setFrame(base::Rect(0, y, width, kButtonHeight));
        main->addSubview(button);
        if (y > 0)
            main->addSubview(makeHairline(base::Rect(0, y, width, 0.5)));
        y += kButtonHeight;
    }
    main->setFrame(base::Rect(0, 0, width, y));
    double height = y;
    if (y > 0)
        sheet_->addSubview(main);
    if (cancelButtonIndex() >= 0) {
        auto cancelGroup = makeGroup(width);
        auto cancel = makeButton(cancelButtonIndex(), kButtonColor, true, 20);
        cancel->setFrame(base::Rect(0, 0, width, kButtonHeight));
        cancelGroup->addSubview(cancel);
        const double top = y > 0 ? y + kMargin : 0;
        cancelGroup->setFrame(base::Rect(0, top, width, kButtonHeight));
        sheet_->addSubview(cancelGroup);
        height = top + kButtonHeight;
    }
    sheet_->setFrame(base::Rect(kMargin, windowSize.height - kMargin - height, width, height));
    addSubview(sheet_);
}

void ActionSheet::moveBox(bool shown)
{
    const base::Rect f = sheet_->frame();
    const double y = shown ? windowSize_.height - kMargin - f.height() : windowSize_.height;
    sheet_->setFrame(base::Rect(f.minX(), y, f.width(), f.height()));
}

void ActionSheet::backgroundTapped()
{
    if (cancelButtonIndex() >= 0)
        click(cancelButtonIndex());
}

void ActionSheet::buttonClicked(int index)
{
    if (const auto d = delegate_.lock())
        d->actionSheetClickedButtonAtIndex(*this, index);
}

void ActionSheet::willDismiss(int index)
{
    if (const auto d = delegate_.lock())
        d->actionSheetWillDismissWithButtonIndex(*this, index);
}

void ActionSheet::didDismiss(int index)
{
    if (const auto d = delegate_.lock())
        d->actionSheetDidDismissWithButtonIndex(*this, index);
}

}  // namespace ui
