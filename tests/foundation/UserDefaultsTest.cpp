#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/Format.h"
#include "base/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "support/TemporaryDirectory.h"

using base::Value;
using foundation::UserDefaults;

namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long entriesIn(const std::filesystem::path& folder)
{
    return long(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Makes every write past `bytes` fail, as a full disk would, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

class UserDefaultsTest : public testing::Test {
protected:
    testsupport::TemporaryDirectory dir;
    const std::filesystem::path file = dir.path() / "defaults.plist";
};

}  // namespace

TEST_F(UserDefaultsTest, AbsentKeysReadAsZeroFalseAndNone)
{
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.hasKey("ShowAnimation"));
    EXPECT_FALSE(defaults.boolForKey("ShowAnimation"));
    EXPECT_EQ(defaults.integerForKey("kImageExportSize"), 0);
    EXPECT_EQ(defaults.floatForKey("kImageExportSize"), 0.0);
    EXPECT_EQ(defaults.stringForKey("HashTag"), std::nullopt);
    EXPECT_EQ(defaults.arrayForKey("HashTagCollection"), std::nullopt);
    EXPECT_EQ(defaults.dictionaryForKey("Packages"), std::nullopt);
    EXPECT_EQ(defaults.objectForKey("HashTag"), std::nullopt);
}

struct ConversionCase {
    const char* name;
    Value stored;
    bool asBool;
    std::int64_t asInteger;
    double asFloat;
    std::optional<std::string> asString;
};

class UserDefaultsConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(UserDefaultsConversion, ReadersConvertLeniently)
{
    testsupport::TemporaryDirectory dir;
    UserDefaults defaults(dir.path() / "defaults.plist");
    defaults.setObject("key", GetParam().stored);

    EXPECT_EQ(defaults.boolForKey("key"), GetParam().asBool);
    EXPECT_EQ(defaults.integerForKey("key"), GetParam().asInteger);
    EXPECT_EQ(defaults.floatForKey("key"), GetParam().asFloat);
    EXPECT_EQ(defaults.stringForKey("key"), GetParam().asString);
}

INSTANTIATE_TEST_SUITE_P(Values, UserDefaultsConversion,
                         testing::Values(ConversionCase{"StringYes", "YES", true, 0, 0, "YES"},
                                         ConversionCase{"StringNumber", "12.5", true, 12, 12.5, "12.5"},
                                         ConversionCase{"Integer", 5, true, 5, 5, "5"},
                                         ConversionCase{"Real", 2.5, true, 2, 2.5, "2.5"},
                                         ConversionCase{"False", false, false, 0, 0, "0"},
                                         ConversionCase{"Array", Value::Array{1}, false, 0, 0, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDefaultsTest, CollectionsAreReadOnlyAsTheirOwnType)
{
    UserDefaults defaults(file);
    defaults.setObject("HashTagCollection", Value::Array{"#a", "#b"});
    defaults.setObject("Packages", Value::Dictionary{{"frames", true}});

    EXPECT_EQ(defaults.arrayForKey("HashTagCollection"), (Value::Array{"#a", "#b"}));
    EXPECT_EQ(defaults.dictionaryForKey("Packages"), (Value::Dictionary{{"frames", true}}));
    EXPECT_EQ(defaults.arrayForKey("Packages"), std::nullopt);
    EXPECT_EQ(defaults.dictionaryForKey("HashTagCollection"), std::nullopt);
}

TEST_F(UserDefaultsTest, NullRemovesAKeyAndAValueThatIsNoPropertyListIsRefused)
{
    UserDefaults defaults(file);
    defaults.setString("HashTag", "#kadrix");
    defaults.setObject("HashTag", Value());
    EXPECT_FALSE(defaults.hasKey("HashTag"));

    defaults.setString("HashTag", "#kadrix");
    base::LogCapture log;
    defaults.setObject("HashTag", Value::Array{"#a", Value()});
    defaults.setString("Bell", "ring\x07");

    EXPECT_EQ(defaults.stringForKey("HashTag"), "#kadrix");
    EXPECT_FALSE(defaults.hasKey("Bell"));
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(UserDefaultsTest, ValuesSurviveARestart)
{
    const Value::Dictionary values{
        {"ShowAnimation", true},
        {"kImageExportSize", 1080},
        {"Quality", 0.85},
        {"HashTag", "#kadrix"},
        {"HashTagCollection", Value::Array{"#a", "#b"}},
        {"Packages", Value::Dictionary{{"frames", true}}},
        {"Blob", Value::Data{1, 2, 3}},
        {"FirstLaunch", Value::Date{1767225600}},
    };
    {
        UserDefaults defaults(file);
        for (const auto& [key, value] : values)
            defaults.setObject(key, value);
        defaults.setString("Removed", "soon");
        defaults.removeObjectForKey("Removed");
        ASSERT_TRUE(defaults.synchronize());
    }

    UserDefaults restarted(file);
    for (const auto& [key, value] : values)
        EXPECT_EQ(restarted.objectForKey(key), value) << key;
    EXPECT_FALSE(restarted.hasKey("Removed"));
}

TEST(UserDefaultsStandard, LivesInTheConfigurationFolderAndReloadsAsANewProcessWould)
{
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.file(), foundation::paths::configurationDirectory() / "defaults.plist");

    defaults.setInteger("kImageExportSize", 1080);
    ASSERT_TRUE(defaults.synchronize());
    defaults.setString("HashTag", "#unsaved");  // never saved: gone after the restart
    UserDefaults::reloadStandard();

    EXPECT_EQ(defaults.integerForKey("kImageExportSize"), 1080);
    EXPECT_FALSE(defaults.hasKey("HashTag"));
    defaults.removeObjectForKey("kImageExportSize");
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(UserDefaultsTest, AWriteThatFailsHalfwayLeavesTheOldFileWholeAndTheChangesPending)
{
    {
        UserDefaults defaults(file);
        defaults.setString("HashTag", "#kadrix");
        ASSERT_TRUE(defaults.synchronize());
    }
    const std::string before = fileText(file);
    ASSERT_LT(before.size(), 4096u);

    UserDefaults defaults(file);
    defaults.setString("HashTagCollection", std::string(64 * 1024, 'x'));
    {
        const FileSizeLimit fullDisk(4096);
        EXPECT_FALSE(defaults.synchronize());
    }

    EXPECT_EQ(fileText(file), before);
    EXPECT_EQ(UserDefaults(file).stringForKey("HashTag"), "#kadrix");
    EXPECT_EQ(entriesIn(dir.path()), 1);  // no half-written temporary left behind

    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).stringForKey("HashTagCollection")->size(), 64u * 1024);
}

TEST_F(UserDefaultsTest, AStrayTemporaryFileFromACrashDoesNotDisturbLoading)
{
    {
        UserDefaults defaults(file);
        defaults.setString("HashTag", "#kadrix");
        ASSERT_TRUE(defaults.synchronize());
    }
    std::ofstream(dir.path() / ".defaults.plist.4242.0.tmp") << "<?xml version=\"1.0\"?><plist><dict><key>Hash";

    UserDefaults defaults(file);
    EXPECT_EQ(defaults.stringForKey("HashTag"), "#kadrix");
    defaults.setBool("ShowAnimation", true);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(UserDefaults(file).boolForKey("ShowAnimation"));
}

std::vector<std::filesystem::path> filesSetAside(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

constexpr const char* kSettingsHead = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                      "<key>HashTag</key><string>#kadrix</string>"
                                      "<key>Packages</key><dict><key>Frames</key><true/></dict>";

struct DamagedCase {
    const char* name;
    std::string contents;
    std::vector<std::string> keptKeys;  // besides these, nothing is read
};

void PrintTo(const DamagedCase& damaged, std::ostream* out) { *out << damaged.name; }

class UserDefaultsDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(UserDefaultsDamaged, KeepsEveryReadableValueAndSetsTheDamagedFileAside)
{
    testsupport::TemporaryDirectory dir;
    const auto file = dir.path() / "defaults.plist";
    ASSERT_TRUE(foundation::writeFileAtomically(file, GetParam().contents));

    base::LogCapture log;
    UserDefaults defaults(file);
    EXPECT_TRUE(log.contains(file.string()));
    for (const std::string& key : GetParam().keptKeys)
        EXPECT_TRUE(defaults.hasKey(key)) << key;
    EXPECT_FALSE(defaults.hasKey("kImageExportSize"));

    const auto aside = filesSetAside(file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fileText(aside[0]), GetParam().contents);

    defaults.setBool("ShowAnimation", true);
    ASSERT_TRUE(defaults.synchronize());
    const UserDefaults restarted(file);
    EXPECT_TRUE(restarted.boolForKey("ShowAnimation"));
    for (const std::string& key : GetParam().keptKeys)
        EXPECT_TRUE(restarted.hasKey(key)) << key;
    EXPECT_EQ(fileText(aside[0]), GetParam().contents);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UserDefaultsDamaged,
    testing::Values(
        DamagedCase{"IntegerOutOfRange",
                    std::string(kSettingsHead) + "<key>kImageExportSize</key><integer>99999999999999999999</integer>"
                                                 "<key>HashTagCollection</key><array><string>#a</string></array>"
                                                 "</dict></plist>",
                    {"HashTag", "Packages", "HashTagCollection"}},
        DamagedCase{"JunkValueInANestedList",
                    std::string(kSettingsHead) + "<key>kImageExportSize</key><real>wide</real>"
                                                 "<key>HashTagCollection</key><array><date>never</date>"
                                                 "<string>#a</string></array></dict></plist>",
                    {"HashTag", "Packages", "HashTagCollection"}},
        DamagedCase{"Truncated", std::string(kSettingsHead) + "<key>kImageExportSize</key><integer>10",
                    {"HashTag", "Packages"}},
        DamagedCase{"Garbage", std::string{'\0', '\x01', '\x02', ' ', 'n', 'o'}, {}},
        DamagedCase{"NotADictionary", "<plist version=\"1.0\"><array><true/></array></plist>", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDefaultsTest, TemporariesOfFinishedWritersAreRemovedAndALiveWritersKept)
{
    pid_t finished = fork();
    if (finished == 0)
        _exit(0);
    ASSERT_GT(finished, 0);
    waitpid(finished, nullptr, 0);
    const auto stale = dir.path() / base::format(".defaults.plist.%d.0.tmp", int(finished));
    const auto live = dir.path() / base::format(".defaults.plist.%d.0.tmp", int(getppid()));
    std::ofstream(stale) << "<?xml version=\"1.0\"?><plist><dict><key>Hash";
    std::ofstream(live) << "<?xml version=\"1.0\"?><plist><dict><key>Hash";

    UserDefaults defaults(file);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
}

TEST_F(UserDefaultsTest, SettersAndReadersOnManyThreadsLoseNothing)
{
    constexpr int kWriters = 4;
    constexpr int kKeys = 200;
    UserDefaults defaults(file);
    std::atomic<bool> writing{true};
    std::atomic<int> wrongReads{0};
    std::atomic<int> failedSaves{0};
    const auto key = [](int writer, int i) { return base::format("w%d-%d", writer, i); };

    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&, r] {
            while (writing) {
                for (int i = 0; i < kKeys; i += 7) {
                    const auto value = defaults.integerForKey(key(r, i));
                    if (value != 0 && value != i + 1)
                        ++wrongReads;
                }
            }
        });
    }
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kKeys; ++i) {
                defaults.setInteger(key(w, i), i + 1);
                if (i % 50 == 0 && !defaults.synchronize())
                    ++failedSaves;
            }
        });
    }
    for (auto& thread : writers)
        thread.join();
    writing = false;
    for (auto& thread : readers)
        thread.join();
    ASSERT_TRUE(defaults.synchronize());

    UserDefaults restarted(file);
    int missing = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kKeys; ++i)
            missing += restarted.integerForKey(key(w, i)) != i + 1;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrongReads, 0);
    EXPECT_EQ(failedSaves, 0);
}
