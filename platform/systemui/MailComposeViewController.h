#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "systemui/OutboxSheetViewController.h"

namespace ui {

class Button;
class Label;
class MailComposeViewController;
class TextField;
class TextView;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The presenter dismisses the composer; the error says what failed.
    virtual void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result,
                                                const std::optional<std::string>& error) = 0;
};

// The stand-in of the phone's mail composer: a screen with the recipients,
// subject, plain body and attachment names, whose Send hands the message to the
// desktop's mail program, or saves it in the outbox and says where (Saved).
class MailComposeViewController : public OutboxSheetViewController {
public:
    static std::shared_ptr<MailComposeViewController> create();
    static bool canSendMail();

    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    void setToRecipients(std::vector<std::string> recipients);
    void setSubject(std::string subject);
    // Only plain text: an HTML body is kept as its text.
    void setMessageBody(std::string body, bool isHTML);
    void addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName);

    // What the screen holds now (as edited).
    std::vector<std::string> toRecipients() const;
    std::string subject() const;
    std::string messageBody() const;
    std::vector<std::string> attachmentNames() const;

    // The screen's two buttons.
    void send();
    void cancel();

    void loadView() override;
    void viewDidAppear(bool animated) override;

    static constexpr double kBarHeight = 64;
    static constexpr double kRowHeight = 44;

private:
    MailComposeViewController() = default;
    void finish(MailComposeResult result, const std::optional<std::string>& error);
    std::shared_ptr<TextField> addRow(View& parent, double y, const std::string& caption, const std::string& text);

    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    std::vector<std::string> recipients_;
    std::string subject_;
    std::string body_;
    struct Attachment {
        std::vector<std::uint8_t> data;
        std::string mimeType;
        std::string fileName;
    };
    std::vector<Attachment> attachments_;
    std::shared_ptr<TextField> toField_;
    std::shared_ptr<TextField> subjectField_;
    std::shared_ptr<TextView> bodyView_;
};

}  // namespace ui
