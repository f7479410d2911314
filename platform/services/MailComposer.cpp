#include "services/MailComposer.h"

#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include "base/Log.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "services/Outbox.h"
#include "services/UrlOpener.h"

namespace services {

namespace {

bool defaultLauncher(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const auto& argument : arguments)
        list << QString::fromStdString(argument);
    return QProcess::startDetached("xdg-email", list);
}

}  // namespace

MailComposer& MailComposer::shared()
{
    static MailComposer instance;
    return instance;
}

MailComposer::MailComposer() : Service("MailComposer"), launcher_(defaultLauncher) {}

bool MailComposer::canSendMail() const
{
    const std::string enabled = foundation::Configuration::shared().valueOr("MailEnabled", "YES");
    return enabled != "NO" && enabled != "no" && enabled != "0" && enabled != "false";
}

void MailComposer::setLauncher(Launcher launcher)
{
    std::lock_guard lock(mutex_);
    launcher_ = std::move(launcher);
}

MailDelivery MailComposer::send(const MailMessage& message)
{
    std::string to;
    for (const auto& recipient : message.recipients)
        to += (to.empty() ? "" : ", ") + recipient;
    if (handOver(message)) {
        recordAlways({"mail", message.subject, {{"to", to}, {"outcome", "handed over"}}});
        return {MailOutcome::HandedOver, {}, {}};
    }
    MailDelivery delivery = saveToOutbox(message);
    const bool saved = delivery.outcome == MailOutcome::SavedToOutbox;
    recordAlways({"mail", message.subject,
                  {{"to", to}, {"outcome", saved ? "outbox" : "failed"},
                   {saved ? "path" : "error", saved ? delivery.path.string() : delivery.error}}});
    return delivery;
}

bool MailComposer::handOver(const MailMessage& message)
{
    const bool hasProgram = !QStandardPaths::findExecutable("xdg-email").isEmpty() &&
                            UrlOpener::shared().canOpenURL("mailto:");
    Launcher launcher;
    {
        std::lock_guard lock(mutex_);
        launcher = launcher_;
    }
    if (!hasProgram || !launcher)
        return false;
    std::vector<std::string> arguments{"--utf8", "--subject", message.subject, "--body", message.body};
    if (!message.attachments.empty()) {
        // The mail program reads the attachments from files after this call returns.
        const auto folder = foundation::paths::temporaryDirectory() /
                            ("mail-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        for (const auto& attachment : message.attachments) {
            const auto file = folder / Outbox::safeFileName(attachment.fileName);
            QSaveFile out(QString::fromStdString(file.string()));
            if (!out.open(QIODevice::WriteOnly) ||
                out.write(reinterpret_cast<const char*>(attachment.data.data()), qint64(attachment.data.size())) !=
                    qint64(attachment.data.size()) ||
                !out.commit()) {
                base::log("Could not write the attachment %@ for the mail program", file.string());
                return false;
            }
            arguments.insert(arguments.end(), {"--attach", file.string()});
        }
    }
    arguments.insert(arguments.end(), message.recipients.begin(), message.recipients.end());
    return launcher(arguments);
}

MailDelivery MailComposer::saveToOutbox(const MailMessage& message)
{
    const OutboxFile saved = Outbox::save(message);
    if (saved.path.empty()) {
        base::log("%@", saved.error);
        return {MailOutcome::Failed, {}, saved.error};
    }
    base::log("No mail program: the message was saved as %@", saved.path.string());
    return {MailOutcome::SavedToOutbox, saved.path, {}};
}

}  // namespace services
