#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "ScopedEnvironment.h"
#include "support/TemporaryDirectory.h"

using base::Value;
using foundation::Bundle;

namespace {

void writeList(const std::filesystem::path& path, const Value& value)
{
    ASSERT_TRUE(foundation::writePropertyListFile(value, path));
}

void touch(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// A bundle with resources, Info values, an English and a German default table, and a
// camera table only in English.
class BundleTest : public testing::Test {
protected:
    void SetUp() override
    {
        touch(root() / "image.png");
        touch(root() / "README");
        touch(root() / "Filters" / "lookup.png");
        writeList(root() / "Info.plist",
                  Value::Dictionary{{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", 7}});
        writeList(root() / "en.lproj" / "Localizable.strings",
                  Value::Dictionary{{"Cancel", "Cancel"}, {"Only in English", "Only in English"}});
        writeList(root() / "de.lproj" / "Localizable.strings", Value::Dictionary{{"Cancel", "Abbrechen"}});
        writeList(root() / "en.lproj" / "CWCamera.strings", Value::Dictionary{{"Flash", "Flash light"}});
    }

    std::filesystem::path root() const { return dir.path() / "Kadrix.bundle"; }

    testsupport::TemporaryDirectory dir;
    testsupport::ScopedEnvironment environment;
};

struct ResourceCase {
    const char* name;
    std::string resource;
    std::string type;
    std::string subdirectory;
    std::optional<std::string> found;  // relative to the bundle
};

class BundleResource : public BundleTest, public testing::WithParamInterface<ResourceCase> {};

TEST_P(BundleResource, IsFoundByNameTypeAndFolder)
{
    const Bundle bundle(root());
    const auto path = bundle.pathForResource(GetParam().resource, GetParam().type, GetParam().subdirectory);
    const auto expected = GetParam().found ? std::optional(root() / *GetParam().found) : std::nullopt;
    EXPECT_EQ(path, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, BundleResource,
    testing::Values(ResourceCase{"WithType", "image", "png", "", "image.png"},
                    ResourceCase{"TypeInTheName", "image.png", "", "", "image.png"},
                    ResourceCase{"TypeWithDot", "image", ".png", "", "image.png"},
                    ResourceCase{"NoTypeAtAll", "README", "", "", "README"},
                    ResourceCase{"InSubfolder", "lookup", "png", "Filters", "Filters/lookup.png"},
                    ResourceCase{"SubfolderNotGiven", "lookup", "png", "", std::nullopt},
                    ResourceCase{"OtherType", "image", "jpg", "", std::nullopt},
                    ResourceCase{"Missing", "absent", "png", "", std::nullopt},
                    ResourceCase{"EmptyName", "", "png", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BundleTest, InfoValuesComeFromInfoPlist)
{
    const Bundle bundle(root());
    EXPECT_EQ(bundle.infoValue("CFBundleShortVersionString"), Value("1.2"));
    EXPECT_EQ(bundle.infoValue("CFBundleVersion"), Value(7));
    EXPECT_EQ(bundle.infoValue("CFBundleName"), std::nullopt);
    EXPECT_EQ(Bundle(dir.path() / "empty.bundle").infoValue("CFBundleVersion"), std::nullopt);
}

struct LocalizationCase {
    const char* name;
    std::optional<std::string> language;  // $LANGUAGE
    std::optional<std::string> lang;      // $LANG
    std::string key;
    std::string value;
    std::string table;
    std::string expected;
};

class BundleLocalization : public BundleTest, public testing::WithParamInterface<LocalizationCase> {};

TEST_P(BundleLocalization, AnswersTheTextOfTheFirstLanguageWithTheTable)
{
    environment.set("LANGUAGE", GetParam().language).set("LANG", GetParam().lang);
    const Bundle bundle(root());
    EXPECT_EQ(bundle.localizedString(GetParam().key, GetParam().value, GetParam().table), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BundleLocalization,
    testing::Values(
        LocalizationCase{"German", "de", std::nullopt, "Cancel", "", "", "Abbrechen"},
        LocalizationCase{"GermanFromLocale", std::nullopt, "de_DE.UTF-8", "Cancel", "", "", "Abbrechen"},
        LocalizationCase{"FirstListedLanguageWithATable", "fr:de", "en_US.UTF-8", "Cancel", "", "", "Abbrechen"},
        LocalizationCase{"UntranslatedLanguageFallsBackToEnglish", "fr", "fr_FR.UTF-8", "Cancel", "", "", "Cancel"},
        LocalizationCase{"NoLanguageSetIsEnglish", std::nullopt, "C", "Cancel", "", "", "Cancel"},
        LocalizationCase{"TableOnlyInEnglish", "de", std::nullopt, "Flash", "", "CWCamera", "Flash light"},
        LocalizationCase{"KeyMissingFromTheChosenTable", "de", std::nullopt, "Only in English", "", "",
                         "Only in English"},
        LocalizationCase{"MissingKeyAnswersTheValue", "en", std::nullopt, "Nowhere", "Fallback", "", "Fallback"},
        LocalizationCase{"MissingTableAnswersTheKey", "en", std::nullopt, "Nowhere", "", "NoSuchTable", "Nowhere"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BundleTest, BrokenTableIsReportedAndAnswersKeys)
{
    ASSERT_TRUE(foundation::writeFileAtomically(root() / "en.lproj" / "Broken.strings", "<plist><dict><key>"));
    environment.set("LANGUAGE", "en");
    base::LogCapture log;
    const Bundle bundle(root());

    EXPECT_EQ(bundle.localizedString("Cancel", "", "Broken"), "Cancel");
    EXPECT_TRUE(log.contains("Broken.strings"));
}

TEST(MainBundle, IsTheBuildBundleWhenTheBuildMadeOne)
{
    const char* built = std::getenv("KADRIX_BUNDLE");
    if (!built || !std::filesystem::is_directory(built))
        GTEST_SKIP() << "no bundle built yet";
    EXPECT_EQ(Bundle::main().root(), std::filesystem::path(built));
}

}  // namespace
