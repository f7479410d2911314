#include "services/Outbox.h"

#include <QByteArray>
#include <QDateTime>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>

#include "foundation/Paths.h"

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

}  // namespace

std::filesystem::path Outbox::directory()
{
    return foundation::paths::dataDirectory() / "Outbox";
}

std::string Outbox::emlText(const OutboxMessage& message)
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

std::string Outbox::safeFileName(const std::string& name)
{
    std::string base = std::filesystem::path(name).filename().string();
    std::replace_if(base.begin(), base.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; }, '_');
    if (base.empty() || base == "." || base == "..")
        base = "attachment";
    return base;
}

OutboxFile Outbox::save(const OutboxMessage& message, const std::string& label)
{
    const auto folder = directory();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    if (!label.empty())
        stamp += "-" + safeFileName(label);
    std::filesystem::path file;
    for (int n = 1; file.empty() || std::filesystem::exists(file, ec); ++n)
        file = folder / (stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".eml");
    const std::string text = emlText(message);
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !out.commit())
        return {{}, "The message could not be written to " + file.string()};
    return {file, {}};
}

}  // namespace services
