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

bool EmailService::sendTextMessage(const std::string& text, std::vector<std::uint8_t> attachment,
                                   const std::string& typeIdentifier, const std::string& fileName,
                                   const std::shared_ptr<ui::ViewController>& presenter)
{
    auto composer = ui::ComposeSheetViewController::create("SMS");
    if (!composer->addAttachmentData(std::move(attachment), typeIdentifier, fileName))
        return false;
    composer->setInitialText(text);
    const std::weak_ptr<EmailService> weak = weak_from_this();
    composer->setCompletionHandler([weak](ui::ComposeSheetResult) {
        const auto self = weak.lock();
        if (!self)
            return;
        if (const auto sender = self->viewControllerSendingTextMessage_.lock())
            sender->dismissViewController(true);
        self->viewControllerSendingTextMessage_.reset();
    });
    viewControllerSendingTextMessage_ = presenter;
    if (presenter)
        presenter->presentViewController(composer, true, [] {});
    return true;
}
