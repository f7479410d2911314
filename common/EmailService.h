#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/MailComposeViewController.h"
#include "ui/ViewController.h"

// Writes e-mail through the mail composer: presents it from a screen and
// dismisses it again whatever the user did.
class EmailService : public ui::MailComposeViewControllerDelegate, public std::enable_shared_from_this<EmailService> {
public:
    static std::shared_ptr<EmailService> create();

    static bool deviceIsMailEnabled();
    // Without an address the composer opens with no recipient.
    void sendEmailTo(const std::optional<std::string>& address, const std::string& subject, const std::string& text,
                     const std::shared_ptr<ui::ViewController>& presenter);
    void mailComposeControllerDidFinish(ui::MailComposeViewController& controller, ui::MailComposeResult result,
                                        const std::optional<std::string>& error) override;

    std::shared_ptr<ui::ViewController> viewControllerSendingEmail() const { return viewControllerSendingEmail_.lock(); }

private:
    EmailService() = default;

    std::weak_ptr<ui::ViewController> viewControllerSendingEmail_;
};
