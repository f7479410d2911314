#include "settings/SettingsScene.h"

#include <functional>
#include <string>
#include <vector>

#include "common/KXColorCommon.h"
#include "settings/SettingsRowButton.h"
#include "settings/SettingsViewController.h"
#include "ui/Screen.h"

namespace {

constexpr double kMargin = 15;
constexpr double kRowHeight = 44;
constexpr double kCaptionHeight = 26;
constexpr double kCompactRowHeight = 40;
constexpr double kCompactCaptionHeight = 24;
constexpr double kBottomHeight = SettingsViewController::kContentHeight - SettingsViewController::kBottomViewTop;

using Action = void (SettingsViewController::*)(ui::Control&);

// Wires a control's event to an action of the controller, which the scene does not keep alive.
void connect(ui::Control& control, unsigned events, SettingsViewController& controller, Action action)
{
    std::weak_ptr<SettingsViewController> weak =
        std::static_pointer_cast<SettingsViewController>(controller.sharedController());
    control.addTarget(events, [weak, action](ui::Control& sender) {
        if (const auto self = weak.lock())
            ((*self).*action)(sender);
    });
}

class SceneBuilder {
public:
    SceneBuilder(SettingsViewController& controller, double width) : controller_(controller), width_(width) {}

    void caption(ui::View& parent, double& y, const std::string& text, double height)
    {
        auto label = ui::Label::create(base::Rect(kMargin, y, width_ - 2 * kMargin, height));
        label->setText(text);
        label->setFont(graphics::Font::namedOrSystemFont("Gotham-Medium", 12));
        label->setTextColor(base::Color::rgb255(109, 109, 114));
        parent.addSubview(label);
        y += height;
    }

    // A white row with its title, between two hairlines.
    std::shared_ptr<ui::View> row(ui::View& parent, double& y, const std::string& title, double height)
    {
        auto row = ui::View::create(base::Rect(0, y, width_, height));
        row->setBackgroundColor(KXColorCommon::whiteColor());
        auto label = ui::Label::create(base::Rect(kMargin, 0, width_ / 2, height));
        label->setText(title);
        label->setFont(graphics::Font::namedOrSystemFont("Gotham-Book", 16));
        row->addSubview(label);
        parent.addSubview(row);
        hairlines(parent, y, height);
        y += height;
        return row;
    }

    std::shared_ptr<SettingsRowButton> rowButton(ui::View& parent, double& y, const std::string& title, double height,
                                                 bool chevron, Action action)
    {
        auto button = SettingsRowButton::create(base::Rect(0, y, width_, height), title, chevron);
        connect(*button, ui::ControlEventTouchUpInside, controller_, action);
        parent.addSubview(button);
        hairlines(parent, y, height);
        y += height;
        return button;
    }

    // Buttons side by side across one row, each its own link.
    void linkRow(ui::View& parent, double& y, double height, const std::vector<std::pair<std::string, Action>>& links)
    {
        const double width = width_ / double(links.size());
        for (std::size_t i = 0; i < links.size(); ++i) {
            auto button = SettingsRowButton::create(base::Rect(width * double(i), y, width, height), {}, false);
            button->setTitle(links[i].first);
            button->setTitleColor(KXColorCommon::kadrixBlue());
            button->titleLabel()->setFont(graphics::Font::namedOrSystemFont("Gotham-Medium", 15));
            connect(*button, ui::ControlEventTouchUpInside, controller_, links[i].second);
            parent.addSubview(button);
            if (i > 0)
                parent.addSubview(line(base::Rect(width * double(i), y + 8, 0.5, height - 16)));
        }
        hairlines(parent, y, height);
        y += height;
    }

    std::shared_ptr<ui::Switch> switchIn(ui::View& row, Action action)
    {
        auto control = ui::Switch::create({width_ - kMargin - ui::Switch::kWidth,
                                           (row.frame().height() - ui::Switch::kHeight) / 2});
        control->setOnTintColor(KXColorCommon::kadrixRed());
        connect(*control, ui::ControlEventValueChanged, controller_, action);
        row.addSubview(control);
        return control;
    }

private:
    std::shared_ptr<ui::View> line(const base::Rect& frame) const
    {
        auto view = ui::View::create(frame);
        view->setBackgroundColor(KXColorCommon::lightGrayColor());
        view->setUserInteractionEnabled(false);
        return view;
    }

    void hairlines(ui::View& parent, double y, double height) const
    {
        parent.addSubview(line(base::Rect(0, y, width_, 0.5)));
        parent.addSubview(line(base::Rect(0, y + height - 0.5, width_, 0.5)));
    }

    SettingsViewController& controller_;
    double width_;
};

void buildUpperGroup(SceneBuilder& build, ui::View& content, SettingsViewController& controller, double width)
{
    double y = 0;
    build.caption(content, y, "EXPORT", kCaptionHeight);
    auto size = build.row(content, y, "Image Size", kRowHeight);
    auto sizeButton = ui::Button::create(ui::ButtonType::Custom, base::Rect(width - kMargin - 160, 0, 160, kRowHeight));
    sizeButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    sizeButton->setTitleColor(KXColorCommon::kadrixBlue());
    sizeButton->setTitleColor(KXColorCommon::lightGrayColor(), ui::ControlStateHighlighted);
    sizeButton->titleLabel()->setFont(graphics::Font::namedOrSystemFont("Gotham-Medium", 16));
    connect(*sizeButton, ui::ControlEventTouchUpInside, controller, &SettingsViewController::actionSelectOutputSize);
    size->addSubview(sizeButton);
    controller.buttonExportSize = sizeButton;

    auto save = build.row(content, y, "Save Photo on Share", kRowHeight);
    controller.outletWriteFileSwitch =
        build.switchIn(*save, &SettingsViewController::actionWriteFileSwitchChanged);

    build.caption(content, y, "DEFAULT HASHTAG", kCaptionHeight);
    auto hashtag = build.row(content, y, "Caption", kRowHeight);
    auto field = ui::TextField::create(base::Rect(110, 0, width - 110 - kMargin, kRowHeight));
    field->setFont(graphics::Font::namedOrSystemFont("Gotham-Medium", 16));
    field->setTextColor(KXColorCommon::kadrixBlue());
    field->setTextAlignment(ui::TextAlignment::Right);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->setDelegate(std::static_pointer_cast<SettingsViewController>(controller.sharedController()));
    hashtag->addSubview(field);
    controller.outletHashtagTextField = field;
    auto note = ui::Label::create(base::Rect(kMargin, y + 6, width - 2 * kMargin, 30));
    note->setText("The caption of a share when you type none.");
    note->setFont(graphics::Font::namedOrSystemFont("Gotham-Book", 12));
    note->setTextColor(base::Color::rgb255(109, 109, 114));
    note->setNumberOfLines(0);
    content.addSubview(note);
}

std::shared_ptr<ui::View> buildBottomGroup(SceneBuilder& build, SettingsViewController& controller, double width)
{
    auto bottom = ui::View::create(base::Rect(0, SettingsViewController::kBottomViewTop, width, kBottomHeight));
    double y = 0;
    build.caption(*bottom, y, "EDITOR", kCompactCaptionHeight);
    auto animations = build.row(*bottom, y, "Tray Animations", kCompactRowHeight);
    controller.animationSwitch = build.switchIn(*animations, &SettingsViewController::actionAnimationSwitch);
    controller.DowloadButton = build.rowButton(*bottom, y, "Download Packages", kCompactRowHeight, true,
                                               &SettingsViewController::actionDownloadButton);
    build.caption(*bottom, y, "KADRIX", kCompactCaptionHeight);
    build.rowButton(*bottom, y, "Write a Review", kCompactRowHeight, true, &SettingsViewController::actionWriteReview);
    build.rowButton(*bottom, y, "Contact Support", kCompactRowHeight, true, &SettingsViewController::actionEmail);
    build.linkRow(*bottom, y, kCompactRowHeight,
                  {{"Twitter", &SettingsViewController::actionTwitterFollow},
                   {"Instagram", &SettingsViewController::actionInstagramFollow},
                   {"Facebook", &SettingsViewController::actionFacebookLike}});
    build.linkRow(*bottom, y, kCompactRowHeight,
                  {{"Flitwing", &SettingsViewController::actionFlitwingApp},
                   {"Gymtrove", &SettingsViewController::actionGymtroveApp}});
    auto version = ui::Label::create(base::Rect(0, y, width, kBottomHeight - y));
    version->setFont(graphics::Font::namedOrSystemFont("Gotham-Book", 12));
    version->setTextColor(base::Color::rgb255(142, 142, 147));
    version->setTextAlignment(ui::TextAlignment::Center);
    bottom->addSubview(version);
    controller.versionName = version;
    return bottom;
}

}  // namespace

std::shared_ptr<ui::View> loadSettingsScene(SettingsViewController& controller)
{
    const base::Rect bounds = ui::Screen::bounds();
    auto root = ui::View::create(bounds);
    root->setBackgroundColor(KXColorCommon::backgroundColor());
    auto scroll = ui::ScrollView::create(bounds);
    scroll->setAlwaysBounceVertical(true);
    root->addSubview(scroll);
    controller.outletScrollView = scroll;

    SceneBuilder build(controller, bounds.width());
    buildUpperGroup(build, *scroll, controller, bounds.width());
    auto bottom = buildBottomGroup(build, controller, bounds.width());
    scroll->addSubview(bottom);
    controller.bottomView = bottom;
    return root;
}
