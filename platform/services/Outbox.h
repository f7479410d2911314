#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace services {

struct OutboxAttachment {
    std::vector<std::uint8_t> data;
    std::string mimeType;
    std::string fileName;
};

struct OutboxMessage {
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;  // plain text
    std::vector<OutboxAttachment> attachments;
};

struct OutboxFile {
    // Empty when the message could not be written.
    std::filesystem::path path;
    std::string error;
};

// The folder "<data>/Outbox" where messages the desktop cannot send itself
// wait for the user, each an RFC 5322 message (.eml) written atomically.
class Outbox {
public:
    static std::filesystem::path directory();
    // The message as the outbox keeps it (CRLF lines, MIME parts for attachments).
    static std::string emlText(const OutboxMessage& message);
    // Only the last part of a name, without characters a file name cannot hold.
    static std::string safeFileName(const std::string& name);
    // The file is named after the time, then the label when there is one.
    static OutboxFile save(const OutboxMessage& message, const std::string& label = {});
};

}  // namespace services
