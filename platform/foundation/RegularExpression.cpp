#include "foundation/RegularExpression.h"

#include <QRegularExpression>
#include <QString>

#include "base/Log.h"

namespace foundation {

namespace {

// The phone's word characters: PCRE's \w lacks the marks and joiners.
constexpr const char* kWordItems = "\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\x{200C}\\x{200D}";

// The pattern with \w and \W meaning the phone's word characters.
std::string withPhoneWordClasses(const std::string& pattern)
{
    std::string out;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            const char next = pattern[++i];
            if (next == 'w')
                out += inClass ? std::string(kWordItems) : "[" + std::string(kWordItems) + "]";
            else if (next == 'W' && !inClass)
                out += "[^" + std::string(kWordItems) + "]";
            else
                out += {c, next};
            continue;
        }
        if (c == '[' && !inClass) {
            inClass = true;
            out += c;
            // A ']' first in a class is a plain character.
            if (i + 1 < pattern.size() && pattern[i + 1] == '^')
                out += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == ']')
                out += pattern[++i];
            continue;
        }
        if (c == ']' && inClass)
            inClass = false;
        out += c;
    }
    return out;
}

}  // namespace

struct RegularExpression::Compiled {
    QRegularExpression expression;
};

std::optional<RegularExpression> RegularExpression::create(const std::string& pattern)
{
    auto compiled = std::make_shared<Compiled>(Compiled{QRegularExpression(
        QString::fromStdString(withPhoneWordClasses(pattern)), QRegularExpression::UseUnicodePropertiesOption)});
    if (!compiled->expression.isValid()) {
        base::log("The regular expression %@ does not compile: %@", pattern,
                  compiled->expression.errorString().toStdString());
        return std::nullopt;
    }
    return RegularExpression(std::move(compiled));
}

std::vector<RegularExpression::Match> RegularExpression::matchesInString(const std::string& text) const
{
    std::vector<Match> matches;
    const QString subject = QString::fromStdString(text);
    auto it = compiled_->expression.globalMatch(subject);
    while (it.hasNext()) {
        const QRegularExpressionMatch found = it.next();
        Match match;
        match.range = {std::size_t(found.capturedStart()), std::size_t(found.capturedLength())};
        match.text = found.captured().toStdString();
        for (int group = 1; group <= compiled_->expression.captureCount(); ++group) {
            if (found.capturedStart(group) < 0)
                match.groups.push_back(std::nullopt);
            else
                match.groups.push_back(found.captured(group).toStdString());
        }
        matches.push_back(std::move(match));
    }
    return matches;
}

std::size_t utf16Length(std::string_view text)
{
    return std::size_t(QString::fromUtf8(text.data(), qsizetype(text.size())).size());
}

}  // namespace foundation
