#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A regular expression over UTF-8 text, as the phone's: Perl syntax with
// Unicode properties, where \w (and \W) is the phone's word character: the
// letters, digits, marks and connector punctuation of every script, and the
// zero-width joiners. Ranges count UTF-16 units.
class RegularExpression {
public:
    struct Range {
        std::size_t location = 0;
        std::size_t length = 0;
        bool operator==(const Range&) const = default;
    };
    struct Match {
        Range range;
        std::string text;
        // The capture groups in order; none for a group that took no part.
        std::vector<std::optional<std::string>> groups;
    };

    // None, with a log line, for a pattern that does not compile.
    static std::optional<RegularExpression> create(const std::string& pattern);

    std::vector<Match> matchesInString(const std::string& text) const;

private:
    struct Compiled;
    explicit RegularExpression(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

    std::shared_ptr<const Compiled> compiled_;
};

// The length of the UTF-8 text in UTF-16 units, as the phone counts characters.
std::size_t utf16Length(std::string_view text);

}  // namespace foundation
