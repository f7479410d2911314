#include "common/EmailService.h"

#include "base/Log.h"

std::shared_ptr<EmailService> EmailService::create()
{
    return std::shared_ptr<EmailService>(new EmailService());
}

bool EmailService::deviceIsMailEnabled()
{
    return ui::MailComposeViewController::canSendMail();
}

void EmailService::sendEmailTo(const std::optional<std::string>& address, const std::string& subject,
                               const std::string& text, const std::shared_ptr<ui::ViewController>& presenter)
{
    if (!deviceIsMailEnabled()) {
        base::log("Error: ExternalAppGateway cannot send email on this device.");
        return;
    }
    viewControllerSendingEmail_ = presenter;
    auto composer = ui::MailComposeViewController::create();
    composer->setMailComposeDelegate(weak_from_this());
    composer->setToRecipients(address ? std::vector<std::string>{*address} : std::vector<std::string>{});
    composer->setSubject(subject);
    composer->setMessageBody(text, false);
    if (presenter)
        presenter->presentViewController(composer, true, [] {});
}

void EmailService::mailComposeControllerDidFinish(ui::MailComposeViewController&, ui::MailComposeResult,
                                                  const std::optional<std::string>&)
{
    if (const auto presenter = viewControllerSendingEmail_.lock())
        presenter->dismissViewController(true);
    viewControllerSendingEmail_.reset();
}
