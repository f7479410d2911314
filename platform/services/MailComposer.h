#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "services/Outbox.h"
#include "services/Service.h"

namespace services {

using MailAttachment = OutboxAttachment;
using MailMessage = OutboxMessage;

enum class MailOutcome { HandedOver, SavedToOutbox, Failed };

struct MailDelivery {
    MailOutcome outcome = MailOutcome::Failed;
    // The message file in the outbox (SavedToOutbox).
    std::filesystem::path path;
    // What went wrong (Failed).
    std::string error;
};

// Sends composed mail the way the desktop can: to its mail program through
// xdg-email (attachments written to files first) when it has one for mailto
// links, otherwise as an RFC 5322 message (.eml) written into the outbox folder
// "<data>/Outbox" for the user to send. Mail is off only when the configuration
// value "MailEnabled" is NO.
class MailComposer : public Service {
public:
    // Runs xdg-email with the arguments (never through a shell).
    using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

    static MailComposer& shared();

    bool canSendMail() const;
    MailDelivery send(const MailMessage& message);

    // Tests: launch nothing, record the arguments.
    void setLauncher(Launcher launcher);

private:
    MailComposer();
    bool handOver(const MailMessage& message);
    MailDelivery saveToOutbox(const MailMessage& message);

    std::mutex mutex_;
    Launcher launcher_;
};

}  // namespace services
