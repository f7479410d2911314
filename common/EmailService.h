#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "systemui/ComposeSheetViewController.h"
#include "systemui/MailComposeViewController.h"
#include "ui/ViewController.h"

// Writes e-mail through the mail composer, and text messages through the
// message composer: presents one from a screen and dismisses it again
// whatever the user did.
class EmailService : public ui::MailComposeViewControllerDelegate, public std::enable_shared_from_this<EmailService> {
public:
    static std::shared_ptr<EmailService> create();

    static bool deviceIsMailEnabled();
    // Without an address the composer opens with no recipient.
    void sendEmailTo(const std::optional<std::string>& address, const std::string& subject, const std::string& text,
                     const std::shared_ptr<ui::ViewController>& presenter);
    void mailComposeControllerDidFinish(ui::MailComposeViewController& controller, ui::MailComposeResult result,
                                        const std::optional<std::string>& error) override;

    // False, showing nothing, when the composer refuses the attachment.
    bool sendTextMessage(const std::string& text, std::vector<std::uint8_t> attachment, const std::string& typeIdentifier,
                         const std::string& fileName, const std::shared_ptr<ui::ViewController>& presenter);

    std::shared_ptr<ui::ViewController> viewControllerSendingEmail() const { return viewControllerSendingEmail_.lock(); }
    std::shared_ptr<ui::ViewController> viewControllerSendingTextMessage() const
    {
        return viewControllerSendingTextMessage_.lock();
    }

private:
    EmailService() = default;

    std::weak_ptr<ui::ViewController> viewControllerSendingEmail_;
    std::weak_ptr<ui::ViewController> viewControllerSendingTextMessage_;
};
