#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/HashTagManager.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"

using Tags = std::vector<std::string>;

namespace {

class HashTagManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& defaults = foundation::UserDefaults::standard();
        defaults.removeObjectForKey("HashTag");
        defaults.removeObjectForKey("HashTagCollection");
        defaults.synchronize();
        services::Analytics::shared().reset();
        services::Analytics::shared().startSession("KEY");
    }

    static void setHistory(const Tags& tags)
    {
        base::Value::Array array(tags.begin(), tags.end());
        foundation::UserDefaults::standard().setObject("HashTagCollection", std::move(array));
    }

    static std::vector<services::Record> events()
    {
        auto records = services::Analytics::shared().records();
        std::erase_if(records, [](const auto& r) { return r.kind != "event"; });
        return records;
    }
};

TEST_F(HashTagManagerTest, FirstReadSeedsTheHistory)
{
    const Tags seed{"#MCM", "#TransformationTuesday", "#WCW", "#TBT", "#FlashbackFriday", "#Love", "#Selfie",
                    "#PhotoOfTheDay"};
    EXPECT_EQ(HashTagManager::getHashtagHistory(), seed);
    foundation::UserDefaults::reloadStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().arrayForKey("HashTagCollection")->size(), 8u);
}

TEST_F(HashTagManagerTest, CaptionsPutTheirTagsInFront)
{
    struct Case {
        Tags history;
        std::string caption;
        Tags expected;
    };
    const Case cases[] = {
        {{"#x"}, "#a #b #c", {"#c", "#b", "#a", "#x"}},
        {{"#a", "#x"}, "#x #y", {"#y", "#x", "#a"}},
        // The default hashtag's own tags never join.
        {{"#a"}, "#Kadrix", {"#a"}},
        {{"#a"}, "#Tag #tag #Tag", {"#Tag", "#tag", "#a"}},
    };
    for (const Case& c : cases) {
        setHistory(c.history);
        HashTagManager::addHashtagsFromString(c.caption);
        EXPECT_EQ(HashTagManager::getHashtagHistory(), c.expected) << c.caption;
    }
    HashTagManager::setDefaultHashTag("#one text #two");
    setHistory({"#a"});
    HashTagManager::addHashtagsFromString("#one #two #three");
    EXPECT_EQ(HashTagManager::getHashtagHistory(), (Tags{"#three", "#a"}));
}

TEST_F(HashTagManagerTest, HistoryKeepsTwenty)
{
    Tags full;
    for (int i = 1; i <= 20; ++i)
        full.push_back("#t" + std::to_string(i));
    setHistory(full);
    HashTagManager::addHashtags({"#new"});
    const Tags history = HashTagManager::getHashtagHistory();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), "#new");
    EXPECT_EQ(history.back(), "#t19");
}

TEST_F(HashTagManagerTest, MentionsAreLoggedAndOddInputIgnored)
{
    setHistory({"#a"});
    HashTagManager::addHashtagsFromString(std::string("hi @friend"));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0], (services::Record{"event", "@mentions", {{"hashtagString", "hi @friend"}}}));
    for (const auto& odd : {std::optional<std::string>(), std::optional<std::string>("@"),
                            std::optional<std::string>("#")})
        HashTagManager::addHashtagsFromString(odd);
    EXPECT_EQ(events().size(), 1u);
    EXPECT_EQ(HashTagManager::getHashtagHistory(), Tags{"#a"});
    // One character counted as the phone counts: an emoji is two.
    HashTagManager::addHashtagsFromString(std::string("\U0001F600"));
    EXPECT_EQ(HashTagManager::getHashtagHistory(), Tags{"#a"});
}

TEST_F(HashTagManagerTest, FindingTags)
{
    struct Case {
        std::string text;
        Tags expected;
    };
    const Case cases[] = {
        {"##tag!", {"#tag"}},
        {"a#b", {"#b"}},
        {"#", {}},
        {"#a #a", {"#a", "#a"}},
        {"#\u0915\u0943\u0937\u094d\u0923 #caf\u00e9 #\u65e5\u672c", {"#\u0915\u0943\u0937\u094d\u0923", "#caf\u00e9",
                                                                       "#\u65e5\u672c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashTagManager::hashTagArrayFromString(c.text), c.expected) << c.text;
    EXPECT_TRUE(HashTagManager::isHashtagInHashTagArray("#a", {"#b", "#a"}));
    EXPECT_FALSE(HashTagManager::isHashtagInHashTagArray("#A", {"#a"}));
}

TEST_F(HashTagManagerTest, DefaultHashtag)
{
    EXPECT_EQ(HashTagManager::defaultHashTag(), "#Kadrix");
    EXPECT_EQ(HashTagManager::defaultHastagArray(), Tags{"#Kadrix"});
    HashTagManager::setDefaultHashTag("");
    foundation::UserDefaults::reloadStandard();
    EXPECT_EQ(HashTagManager::defaultHashTag(), "");
    EXPECT_TRUE(HashTagManager::defaultHastagArray().empty());
}

TEST_F(HashTagManagerTest, FirstShareBeforeAnyReadStartsFromTheCaptionAlone)
{
    HashTagManager::addHashtagsFromString(std::string("#first"));
    EXPECT_EQ(HashTagManager::getHashtagHistory(), Tags{"#first"});
}

}  // namespace
