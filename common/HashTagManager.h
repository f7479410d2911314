#pragma once

#include <optional>
#include <string>
#include <vector>

// The default hashtag (the caption a share uses when none was typed) and the
// history of recently shared hashtags, newest first, at most 20, kept in the
// user defaults ("HashTag", "HashTagCollection"). A hashtag is "#" followed by
// word characters of any script.
class HashTagManager {
public:
    static std::string defaultHashTag();
    // The hashtags of the default hashtag, in order.
    static std::vector<std::string> defaultHastagArray();
    static void setDefaultHashTag(const std::string& hashTag);
    // A caption's hashtags join the history; a caption with "@" is logged as mentions.
    static void addHashtagsFromString(const std::optional<std::string>& caption);
    static void addHashtags(const std::vector<std::string>& hashtags);
    // The history, seeded on the very first read.
    static std::vector<std::string> getHashtagHistory();
    // In order of occurrence, repeats kept.
    static std::vector<std::string> hashTagArrayFromString(const std::string& text);
    static bool isHashtagInHashTagArray(const std::string& hashTag, const std::vector<std::string>& array);

    static constexpr std::size_t kHistoryLimit = 20;
};
