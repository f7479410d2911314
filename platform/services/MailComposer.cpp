#include "services/MailComposer.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

#include "base/Log.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "services/UrlOpener.h"

namespace services {

namespace {

constexpr int kBase64LineLength = 76;

bool isAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A header value; other than plain ASCII it is an encoded word (RFC 2047).
std::string headerText(const std::string& text)
{
    if (isAscii(text) && text.find_first_of("\r\n") == std::string::npos)
        return text;
    return "=?UTF-8?B?" + QByteArray::fromStdString(text).toBase64().toStdString() + "?=";
}

std::string base64Lines(const std::vector<std::uint8_t>& data)
{
    const QByteArray encoded =
        QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())).toBase64();
    std::string lines;
    for (qsizetype i = 0; i < encoded.size(); i += kBase64LineLength)
        lines += encoded.mid(i, kBase64LineLength).toStdString() + "\r\n";
    return lines;
}

std::string crlf(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// Only the last part of a name, without characters a file name cannot hold.
std::string safeFileName(const std::string& name)
{
    std::string base = std::filesystem::path(name).filename().string();
    std::replace_if(base.begin(), base.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; }, '_');
    if (base.empty() || base == "." || base == "..")
        base = "attachment";
    return base;
}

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

std::filesystem::path MailComposer::outboxDirectory()
{
    return foundation::paths::dataDirectory() / "Outbox";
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
            const auto file = folder / safeFileName(attachment.fileName);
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

std::string MailComposer::emlText(const MailMessage& message)
{
    std::string to;
    for (const auto& recipient : message.recipients)
        to += (to.empty() ? "" : ", ") + recipient;
    std::string text;
    text += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString() + "\r\n";
    if (!to.empty())
        text += "To: " + to + "\r\n";
    text += "Subject: " + headerText(message.subject) + "\r\n";
    text += "X-Unsent: 1\r\nMIME-Version: 1.0\r\n";
    const std::string plain = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                              crlf(message.body) + "\r\n";
    if (message.attachments.empty())
        return text + plain;
    const std::string boundary = "kadrix-" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n" + plain;
    for (const auto& attachment : message.attachments) {
        const std::string name = headerText(safeFileName(attachment.fileName));
        text += "--" + boundary + "\r\n";
        text += "Content-Type: " + (attachment.mimeType.empty() ? std::string("application/octet-stream")
                                                                 : attachment.mimeType) +
                "; name=\"" + name + "\"\r\n";
        text += "Content-Transfer-Encoding: base64\r\n";
        text += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
        text += base64Lines(attachment.data);
    }
    return text + "--" + boundary + "--\r\n";
}

MailDelivery MailComposer::saveToOutbox(const MailMessage& message)
{
    const auto folder = outboxDirectory();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    std::filesystem::path file;
    for (int n = 1; file.empty() || std::filesystem::exists(file, ec); ++n)
        file = folder / (stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".eml");
    const std::string text = emlText(message);
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !out.commit()) {
        const std::string error = "The message could not be written to " + file.string();
        base::log("%@", error);
        return {MailOutcome::Failed, {}, error};
    }
    base::log("No mail program: the message was saved as %@", file.string());
    return {MailOutcome::SavedToOutbox, file, {}};
}

}  // namespace services
