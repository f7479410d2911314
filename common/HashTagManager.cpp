#include "common/HashTagManager.h"

#include <algorithm>

#include "base/Value.h"
#include "common/AnalyticsHelper.h"
#include "foundation/RegularExpression.h"
#include "foundation/UserDefaults.h"

namespace {

const char* const kHashTagKey = "HashTag";
const char* const kHashTagCollectionKey = "HashTagCollection";
const char* const kFallbackHashTag = "#Kadrix";
const char* const kHashTagPattern = "(#\\w+)";

const std::vector<std::string>& seedHistory()
{
    static const std::vector<std::string> seed{"#MCM",  "#TransformationTuesday", "#WCW",   "#TBT",
                                               "#FlashbackFriday", "#Love",   "#Selfie", "#PhotoOfTheDay"};
    return seed;
}

std::vector<std::string> strings(const base::Value::Array& array)
{
    std::vector<std::string> out;
    for (const auto& value : array)
        out.push_back(value.toString());
    return out;
}

void storeHistory(const std::vector<std::string>& history)
{
    base::Value::Array array(history.begin(), history.end());
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setObject(kHashTagCollectionKey, std::move(array));
    defaults.synchronize();
}

}  // namespace

std::string HashTagManager::defaultHashTag()
{
    return foundation::UserDefaults::standard().stringForKey(kHashTagKey).value_or(kFallbackHashTag);
}

std::vector<std::string> HashTagManager::defaultHastagArray()
{
    return hashTagArrayFromString(defaultHashTag());
}

void HashTagManager::setDefaultHashTag(const std::string& hashTag)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setString(kHashTagKey, hashTag);
    defaults.synchronize();
}

void HashTagManager::addHashtagsFromString(const std::optional<std::string>& caption)
{
    if (!caption || foundation::utf16Length(*caption) < 2)
        return;
    if (caption->find('@') != std::string::npos)
        AnalyticsHelper::sharedInstance().logUsageEvent("@mentions", {{"hashtagString", *caption}});
    addHashtags(hashTagArrayFromString(*caption));
}

void HashTagManager::addHashtags(const std::vector<std::string>& hashtags)
{
    if (hashtags.empty())
        return;
    std::vector<std::string> history =
        strings(foundation::UserDefaults::standard().arrayForKey(kHashTagCollectionKey).value_or(base::Value::Array{}));
    const std::vector<std::string> defaults = defaultHastagArray();
    for (const auto& tag : hashtags) {
        if (isHashtagInHashTagArray(tag, defaults))
            continue;
        std::erase(history, tag);
        history.insert(history.begin(), tag);
    }
    if (history.empty())
        return;
    if (history.size() > kHistoryLimit)
        history.resize(kHistoryLimit);
    storeHistory(history);
}

std::vector<std::string> HashTagManager::getHashtagHistory()
{
    if (const auto stored = foundation::UserDefaults::standard().arrayForKey(kHashTagCollectionKey))
        return strings(*stored);
    storeHistory(seedHistory());
    return seedHistory();
}

std::vector<std::string> HashTagManager::hashTagArrayFromString(const std::string& text)
{
    static const auto expression = foundation::RegularExpression::create(kHashTagPattern);
    std::vector<std::string> tags;
    if (!expression)
        return tags;
    for (const auto& match : expression->matchesInString(text)) {
        if (!match.groups.empty() && match.groups.front())
            tags.push_back(*match.groups.front());
    }
    return tags;
}

bool HashTagManager::isHashtagInHashTagArray(const std::string& hashTag, const std::vector<std::string>& array)
{
    return std::find(array.begin(), array.end(), hashTag) != array.end();
}
