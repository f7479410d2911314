#include "systemui/MailComposeViewController.h"

#include <sstream>

#include "services/MailComposer.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace ui {

namespace {

constexpr double kMargin = 15;
constexpr double kCaptionWidth = 70;
const base::Color kBarColor = base::Color::grey(0.97);
const base::Color kHairlineColor = base::Color::grey(0.8);
const base::Color kCaptionColor = base::Color::grey(0.56);

std::vector<std::string> splitRecipients(const std::string& text)
{
    std::vector<std::string> recipients;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');) {
        const auto first = part.find_first_not_of(" \t");
        const auto last = part.find_last_not_of(" \t");
        if (first != std::string::npos)
            recipients.push_back(part.substr(first, last - first + 1));
    }
    return recipients;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::shared_ptr<View> hairline(double y, double width)
{
    auto line = View::create(base::Rect(0, y, width, 0.5));
    line->setBackgroundColor(kHairlineColor);
    return line;
}

}  // namespace

std::shared_ptr<MailComposeViewController> MailComposeViewController::create()
{
    return std::shared_ptr<MailComposeViewController>(new MailComposeViewController());
}

bool MailComposeViewController::canSendMail()
{
    return services::MailComposer::shared().canSendMail();
}

void MailComposeViewController::setToRecipients(std::vector<std::string> recipients)
{
    recipients_ = std::move(recipients);
    if (toField_)
        toField_->setText(joined(recipients_));
}

void MailComposeViewController::setSubject(std::string subject)
{
    subject_ = std::move(subject);
    if (subjectField_)
        subjectField_->setText(subject_);
}

void MailComposeViewController::setMessageBody(std::string body, bool)
{
    body_ = std::move(body);
    if (bodyView_)
        bodyView_->setText(body_);
}

void MailComposeViewController::addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType,
                                                  std::string fileName)
{
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

std::vector<std::string> MailComposeViewController::toRecipients() const
{
    return toField_ ? splitRecipients(toField_->text()) : recipients_;
}

std::string MailComposeViewController::subject() const
{
    return subjectField_ ? subjectField_->text() : subject_;
}

std::string MailComposeViewController::messageBody() const
{
    return bodyView_ ? bodyView_->text() : body_;
}

std::vector<std::string> MailComposeViewController::attachmentNames() const
{
    std::vector<std::string> names;
    for (const auto& attachment : attachments_)
        names.push_back(attachment.fileName);
    return names;
}

std::shared_ptr<TextField> MailComposeViewController::addRow(View& parent, double y, const std::string& caption,
                                                             const std::string& text)
{
    const double width = parent.bounds().width();
    auto label = Label::create(base::Rect(kMargin, y, kCaptionWidth, kRowHeight));
    label->setText(caption);
    label->setFont(graphics::Font::systemFont(15));
    label->setTextColor(kCaptionColor);
    parent.addSubview(label);
    auto field = TextField::create(base::Rect(kMargin + kCaptionWidth, y, width - 2 * kMargin - kCaptionWidth, kRowHeight));
    field->setFont(graphics::Font::systemFont(15));
    field->setText(text);
    parent.addSubview(field);
    parent.addSubview(hairline(y + kRowHeight - 0.5, width));
    return field;
}

void MailComposeViewController::loadView()
{
    const base::Rect bounds = Screen::bounds();
    auto root = View::create(bounds);
    root->setBackgroundColor(base::Color::white());
    auto bar = View::create(base::Rect(0, 0, bounds.width(), kBarHeight));
    bar->setBackgroundColor(kBarColor);
    bar->addSubview(hairline(kBarHeight - 0.5, bounds.width()));
    auto title = Label::create(base::Rect(80, Screen::kStatusBarHeight, bounds.width() - 160, 44));
    title->setText("New Message");
    title->setFont(graphics::Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    bar->addSubview(title);
    std::weak_ptr<MailComposeViewController> weak =
        std::static_pointer_cast<MailComposeViewController>(sharedController());
    const auto calling = [weak](void (MailComposeViewController::*action)()) {
        return [weak, action] {
            if (const auto self = weak.lock())
                ((*self).*action)();
        };
    };
    addBarButton(*bar, "Cancel", 0, 80, false, calling(&MailComposeViewController::cancel));
    addBarButton(*bar, "Send", bounds.width() - 80, 80, true, calling(&MailComposeViewController::send));
    root->addSubview(bar);

    double y = kBarHeight;
    toField_ = addRow(*root, y, "To:", joined(recipients_));
    y += kRowHeight;
    subjectField_ = addRow(*root, y, "Subject:", subject_);
    y += kRowHeight;
    if (!attachments_.empty()) {
        auto names = Label::create(base::Rect(kMargin, y, bounds.width() - 2 * kMargin, kRowHeight));
        names->setText("Attached: " + joined(attachmentNames()));
        names->setFont(graphics::Font::systemFont(15));
        names->setTextColor(kCaptionColor);
        root->addSubview(names);
        root->addSubview(hairline(y + kRowHeight - 0.5, bounds.width()));
        y += kRowHeight;
    }
    bodyView_ = TextView::create(base::Rect(0, y, bounds.width(), bounds.height() - y));
    bodyView_->setFont(graphics::Font::systemFont(15));
    bodyView_->setTextContainerInset({10, kMargin - 5, 10, kMargin - 5});
    bodyView_->setText(body_);
    root->addSubview(bodyView_);
    setView(root);
}

void MailComposeViewController::viewDidAppear(bool)
{
    // The body takes the text first, as on the phone when the recipients are set.
    if (bodyView_)
        bodyView_->becomeFirstResponder();
}

void MailComposeViewController::cancel()
{
    finish(MailComposeResult::Cancelled, std::nullopt);
}

void MailComposeViewController::send()
{
    services::MailMessage message{toRecipients(), subject(), messageBody(), {}};
    for (const auto& attachment : attachments_)
        message.attachments.push_back({attachment.data, attachment.mimeType, attachment.fileName});
    const services::MailDelivery delivery = services::MailComposer::shared().send(message);
    switch (delivery.outcome) {
    case services::MailOutcome::HandedOver:
        return finish(MailComposeResult::Sent, std::nullopt);
    case services::MailOutcome::SavedToOutbox:
        showSavedToOutbox("There is no mail program on this computer.", delivery.path);
        return finish(MailComposeResult::Saved, std::nullopt);
    case services::MailOutcome::Failed:
        AlertView::create("Cannot Send Mail", delivery.error, {}, "OK")->show();
        return finish(MailComposeResult::Failed, delivery.error);
    }
}

void MailComposeViewController::finish(MailComposeResult result, const std::optional<std::string>& error)
{
    view()->endEditing(true);
    if (const auto d = delegate_.lock())
        d->mailComposeControllerDidFinish(*this, result, error);
}

}  // namespace ui
