#include "foundation/PropertyList.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "base/Log.h"

namespace foundation {

namespace {

using base::Value;

// Deeper lists are refused: the reader recurses, and no real list comes near this.
constexpr int kMaxDepth = 256;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z: the years an ISO 8601 date can spell.
constexpr double kEarliestDate = -62135596800.0;
constexpr double kLatestDate = 253402300799.999;

QString qstring(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string stdString(const QString& s) { return s.toUtf8().toStdString(); }

// ---- Reading

template <class Number>
std::optional<Number> parseNumber(const QString& text)
{
    std::string s = stdString(text.trimmed());
    if (!s.empty() && s.front() == '+')
        s.erase(0, 1);
    Number n{};
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (s.empty() || error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return n;
}

std::optional<Value> parseData(const QString& text)
{
    QByteArray base64 = text.toLatin1();
    base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    const auto result = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return Value(Value::Data(result.decoded.begin(), result.decoded.end()));
}

std::optional<Value> parseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Without the zone letter the reading would depend on the machine's own zone.
    if (!trimmed.endsWith(u'Z'))
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return Value(Value::Date{double(date.toMSecsSinceEpoch()) / 1000.0});
}

// Strict by default: the first fault refuses the whole list. A recovering reader
// skips values it cannot read, notes each, and keeps what came before a break in
// the XML itself.
class Reader {
public:
    Reader(const std::string& xml, std::vector<std::string>* skipped)
        : xml_(QByteArray::fromStdString(xml)), skipped_(skipped)
    {
    }

    std::optional<Value> read()
    {
        if (!nextChild() || xml_.name() != u"plist")
            return fail(QStringLiteral("no <plist> root"));
        if (!nextChild())
            return fail(QStringLiteral("an empty <plist>"));
        auto value = readValue(1);
        if (!value)
            return std::nullopt;
        if (!xml_.hasError() && nextChild())
            fail(QStringLiteral("more than one value in <plist>"));
        while (!xml_.atEnd())
            xml_.readNext();  // trailing content after </plist> is an error too
        if (!xml_.hasError())
            return value;
        if (!recovering())
            return std::nullopt;
        skipped_->push_back("the rest of the list: " + stdString(errorText()));
        return value;
    }

    QString errorText() const { return QStringLiteral("%1 (line %2)").arg(xml_.errorString()).arg(xml_.lineNumber()); }

private:
    bool recovering() const { return skipped_ != nullptr; }

    void noteSkipped(const std::string& what)
    {
        skipped_->push_back(base::format("%@ (line %lld)", what, static_cast<long long>(xml_.lineNumber())));
    }

    // True at the start of a child element; false at the end of the parent or on an error.
    bool nextChild()
    {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!xml_.isWhitespace()) {
                    xml_.raiseError(QStringLiteral("text outside a value"));
                    return false;
                }
                break;
            case QXmlStreamReader::Invalid:
                return false;
            default:  // document start, doctype, comments, processing instructions
                break;
            }
        }
        return false;
    }

    std::optional<Value> fail(const QString& why)
    {
        if (!xml_.hasError())
            xml_.raiseError(why);
        return std::nullopt;
    }

    // None with no error set: a value skipped while recovering.
    std::optional<Value> readValue(int depth)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nested too deeply"));
        const QString name = xml_.name().toString();
        if (name == u"dict")
            return readDictionary(depth);
        if (name == u"array")
            return readArray(depth);
        const QString text = xml_.readElementText();
        if (xml_.hasError())
            return std::nullopt;
        auto value = scalar(name, text);
        if (!value && !recovering())
            return fail(QStringLiteral("bad <%1> value").arg(name));
        return value;
    }

    static std::optional<Value> scalar(const QString& name, const QString& text)
    {
        if (name == u"string")
            return Value(stdString(text));
        if (name == u"integer") {
            const auto n = parseNumber<std::int64_t>(text);
            return n ? std::optional<Value>(Value((long long)*n)) : std::nullopt;
        }
        if (name == u"real") {
            const auto n = parseNumber<double>(text);
            return n ? std::optional<Value>(Value(*n)) : std::nullopt;
        }
        if (name == u"true" || name == u"false")
            return text.trimmed().isEmpty() ? std::optional<Value>(Value(name == u"true")) : std::nullopt;
        if (name == u"data")
            return parseData(text);
        if (name == u"date")
            return parseDate(text);
        return std::nullopt;
    }

    // What was read so far when recovering from a break in the XML; else none.
    std::optional<Value> broken(Value partial)
    {
        return recovering() ? std::optional<Value>(std::move(partial)) : std::nullopt;
    }

    std::optional<Value> readDictionary(int depth)
    {
        Value::Dictionary dictionary;
        while (nextChild()) {
            if (xml_.name() != u"key") {
                fail(QStringLiteral("a dictionary entry without a key"));
                return broken(std::move(dictionary));
            }
            const std::string key = stdString(xml_.readElementText());
            if (xml_.hasError() || !nextChild()) {
                fail(QStringLiteral("a key without a value"));
                return broken(std::move(dictionary));
            }
            auto value = readValue(depth + 1);
            if (value)
                dictionary.insert_or_assign(key, std::move(*value));
            else if (!xml_.hasError())
                noteSkipped("the unreadable value of \"" + key + "\"");
            if (xml_.hasError())
                return broken(std::move(dictionary));
        }
        if (xml_.hasError())
            return broken(std::move(dictionary));
        return Value(std::move(dictionary));
    }

    std::optional<Value> readArray(int depth)
    {
        Value::Array array;
        while (nextChild()) {
            auto value = readValue(depth + 1);
            if (value)
                array.push_back(std::move(*value));
            else if (!xml_.hasError())
                noteSkipped("an unreadable array item");
            if (xml_.hasError())
                return broken(std::move(array));
        }
        if (xml_.hasError())
            return broken(std::move(array));
        return Value(std::move(array));
    }

    QXmlStreamReader xml_;
    std::vector<std::string>* skipped_;
};

// ---- Writing

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool isXmlText(const std::string& s)
{
    const QString text = qstring(s);
    if (text.toUtf8().toStdString() != s)  // invalid UTF-8 would come back changed
        return false;
    const auto codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](uint c) { return isXmlCharacter(c); });
}

bool isWritable(const Value& value, int depth)
{
    if (depth > kMaxDepth)
        return false;
    switch (value.type()) {
    case Value::Type::Null:
        return false;
    case Value::Type::String:
        return isXmlText(*value.string());
    case Value::Type::Date: {
        const double t = value.date()->secondsSince1970;
        return t >= kEarliestDate && t <= kLatestDate;
    }
    case Value::Type::Array:
        return std::all_of(value.array()->begin(), value.array()->end(),
                           [depth](const Value& v) { return isWritable(v, depth + 1); });
    case Value::Type::Dictionary:
        return std::all_of(value.dictionary()->begin(), value.dictionary()->end(), [depth](const auto& entry) {
            return isXmlText(entry.first) && isWritable(entry.second, depth + 1);
        });
    default:
        return true;
    }
}

QString realText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
    return QString::fromLatin1(buf, end - buf);
}

// To the millisecond, as dates are read; whole seconds are written without a fraction.
QString dateText(const Value::Date& date)
{
    const auto milliseconds = qint64(std::llround(date.secondsSince1970 * 1000));
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
    return time.toString(milliseconds % 1000 == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}

// A raw carriage return would come back as a line feed: XML readers fold line ends.
void writeText(QXmlStreamWriter& xml, const QString& element, const std::string& text)
{
    xml.writeStartElement(element);
    const QStringList lines = qstring(text).split(u'\r');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        xml.writeCharacters(lines[i]);
    }
    xml.writeEndElement();
}

void writeValue(QXmlStreamWriter& xml, const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        break;  // refused before writing starts
    case Value::Type::Bool:
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case Value::Type::Integer:
        xml.writeTextElement(QStringLiteral("integer"), QString::number(qint64(value.toInteger())));
        break;
    case Value::Type::Real:
        xml.writeTextElement(QStringLiteral("real"), realText(value.toDouble()));
        break;
    case Value::Type::String:
        writeText(xml, QStringLiteral("string"), *value.string());
        break;
    case Value::Type::Data: {
        const auto& data = *value.data();
        const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
        xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(bytes.toBase64()));
        break;
    }
    case Value::Type::Date:
        xml.writeTextElement(QStringLiteral("date"), dateText(*value.date()));
        break;
    case Value::Type::Array:
        xml.writeStartElement(QStringLiteral("array"));
        for (const Value& item : *value.array())
            writeValue(xml, item);
        xml.writeEndElement();
        break;
    case Value::Type::Dictionary:
        xml.writeStartElement(QStringLiteral("dict"));
        for (const auto& [key, item] : *value.dictionary()) {
            writeText(xml, QStringLiteral("key"), key);
            writeValue(xml, item);
        }
        xml.writeEndElement();
        break;
    }
}

// ---- Atomic files

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// A new file beside the target, created with the umask's permissions like any new file.
int createTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path.parent_path() /
                    base::format(".%@.%d.%u.tmp", path.filename().string(), int(::getpid()), counter++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void keepPermissionsOf(const std::filesystem::path& path, int fd)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
}

// The rename itself lives in the folder; without this a power cut can undo it.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool fillAndClose(int fd, const std::string& bytes)
{
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            base::log("Property list %@ could not be opened: %@", path.string(), stdString(file.errorString()));
        return std::nullopt;
    }
    return file.readAll().toStdString();
}

// The pid in a temporary's name (see createTemporaryBeside); 0 when the name is no temporary of `path`.
pid_t writerOfTemporary(const std::string& name, const std::filesystem::path& path)
{
    const std::string prefix = "." + path.filename().string() + ".";
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 4 || name.substr(name.size() - 4) != ".tmp")
        return 0;
    long pid = 0;
    const char* first = name.data() + prefix.size();
    const auto [end, error] = std::from_chars(first, name.data() + name.size(), pid);
    return error == std::errc() && *end == '.' && pid > 0 ? pid_t(pid) : 0;
}

bool isRunning(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::string timeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace

std::optional<base::Value> readPropertyList(const std::string& xml)
{
    return Reader(xml, nullptr).read();
}

std::optional<base::Value> readPropertyListFile(const std::filesystem::path& path)
{
    const auto bytes = readWholeFile(path);
    if (!bytes)
        return std::nullopt;
    Reader reader(*bytes, nullptr);
    auto value = reader.read();
    if (!value)
        base::log("Property list %@ is not readable: %@", path.string(), stdString(reader.errorText()));
    return value;
}

std::optional<base::Value> readPropertyListRecovering(const std::string& xml, std::vector<std::string>& skipped)
{
    Reader reader(xml, &skipped);
    auto value = reader.read();
    if (!value)
        skipped.push_back(stdString(reader.errorText()));
    return value;
}

std::optional<base::Value> readPropertyListFileRecovering(const std::filesystem::path& path,
                                                          std::vector<std::string>& skipped)
{
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        skipped.push_back("the file could not be opened");
        return std::nullopt;
    }
    return readPropertyListRecovering(*bytes, skipped);
}

bool isPropertyListValue(const base::Value& value)
{
    return isWritable(value, 1);
}

std::string writePropertyList(const base::Value& value)
{
    if (!isPropertyListValue(value)) {
        base::log("Not writing a value that is no property list");
        return {};
    }
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1);  // a tab
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(xml, value);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out.toStdString();
}

bool writePropertyListFile(const base::Value& value, const std::filesystem::path& path)
{
    const std::string xml = writePropertyList(value);
    return !xml.empty() && writeFileAtomically(path, xml);
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes)
{
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path temporary;
    const int fd = ec ? -1 : createTemporaryBeside(folder / path.filename(), temporary);
    if (fd < 0) {
        base::log("Could not write %@: %@", path.string(), ec ? ec.message() : std::strerror(errno));
        return false;
    }
    keepPermissionsOf(path, fd);
    if (!fillAndClose(fd, bytes) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        base::log("Could not write %@: %@", path.string(), std::strerror(error));
        return false;
    }
    syncFolder(folder);
    return true;
}

void removeStaleTemporaries(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const pid_t writer = writerOfTemporary(entry.path().filename().string(), path);
        if (writer == 0 || isRunning(writer))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError))
            base::log("Removed %@, left by a write that never finished", entry.path().string());
    }
}

std::optional<std::filesystem::path> createTemporaryFileBeside(const std::filesystem::path& path)
{
    std::filesystem::path temporary;
    const int fd = createTemporaryBeside(path, temporary);
    if (fd < 0) {
        base::log("Could not create a file beside %@: %@", path.string(), std::strerror(errno));
        return std::nullopt;
    }
    ::close(fd);
    return temporary;
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path, const std::string& label)
{
    const std::string stem = path.string() + "." + label + "-" + timeStamp();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path aside = attempt == 0 ? stem : base::format("%@-%d", stem, attempt);
        // A hard link never replaces an earlier copy.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            syncFolder(path.parent_path().empty() ? "." : path.parent_path());
            return aside;
        }
        if (errno != EEXIST)
            break;
    }
    base::log("Could not keep %@ aside: %@", path.string(), std::strerror(errno));
    return std::nullopt;
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, const std::string& label)
{
    const auto aside = keepAside(path, label);
    if (aside) {
        ::unlink(path.c_str());
        syncFolder(path.parent_path().empty() ? "." : path.parent_path());
    }
    return aside;
}

}  // namespace foundation
