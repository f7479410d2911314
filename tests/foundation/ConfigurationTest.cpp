#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "foundation/Bundle.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "support/TemporaryDirectory.h"

using base::Value;
using foundation::Bundle;
using foundation::Configuration;

namespace {

class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(foundation::writePropertyListFile(
            Value::Dictionary{{"AnalyticsAppKey", "bundle"},
                              {"SupportEmailAddress", "bundle"},
                              {"PackageServerURL", "bundle"},
                              {"TwitterAccountName", "bundle"},
                              {"FacebookPageID", 12345},
                              {"AppStoreURL", ""},
                              {"Nested", Value::Array{"not", "a", "text"}}},
            bundle.root() / "Configuration.plist"));
        ASSERT_TRUE(foundation::writePropertyListFile(
            Value::Dictionary{
                {"SupportEmailAddress", "user"}, {"PackageServerURL", "user"}, {"TwitterAccountName", ""}},
            userFile));
        environment.set("KADRIX_CONFIGURATION_FILE", userFile.string())
            .set("KADRIX_PackageServerURL", "environment")
            .set("KADRIX_AnalyticsAppKey", "");
    }

    testsupport::TemporaryDirectory dir;
    testsupport::ScopedEnvironment environment;
    const Bundle bundle{dir.path() / "Kadrix.bundle"};
    const std::filesystem::path userFile = dir.path() / "user" / "Configuration.plist";
};

struct LayerCase {
    const char* key;
    std::optional<std::string> expected;
};

class ConfigurationLayers : public ConfigurationTest, public testing::WithParamInterface<LayerCase> {};

// Bundle < user file < environment; an empty value anywhere is no value there.
TEST_P(ConfigurationLayers, LaterLayersOverrideEarlierOnes)
{
    const Configuration configuration(bundle);
    EXPECT_EQ(configuration.value(GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfigurationLayers,
                         testing::Values(LayerCase{"AnalyticsAppKey", "bundle"},
                                         LayerCase{"SupportEmailAddress", "user"},
                                         LayerCase{"PackageServerURL", "environment"},
                                         LayerCase{"TwitterAccountName", "bundle"},
                                         LayerCase{"FacebookPageID", "12345"},
                                         LayerCase{"AppStoreURL", std::nullopt},
                                         LayerCase{"Nested", std::nullopt},
                                         LayerCase{"CrashReporterAPIKey", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(ConfigurationTest, UserFileDefaultsToTheConfigurationFolder)
{
    environment.set("KADRIX_CONFIGURATION_FILE", std::nullopt);
    const auto defaultFile = foundation::paths::configurationDirectory() / "Configuration.plist";
    ASSERT_TRUE(foundation::writePropertyListFile(Value::Dictionary{{"BetaTestingAppToken", "token"}}, defaultFile));

    const Configuration configuration(bundle);
    std::filesystem::remove(defaultFile);

    EXPECT_EQ(configuration.value("BetaTestingAppToken"), "token");
    EXPECT_EQ(configuration.value("SupportEmailAddress"), "bundle");
}

TEST_F(ConfigurationTest, SetOverridesAndClearsInMemory)
{
    Configuration configuration(bundle);
    configuration.set("KadrixVideoStoreURL", "https://store.example");
    configuration.set("SupportEmailAddress", std::nullopt);
    configuration.set("PackageServerURL", "");

    EXPECT_EQ(configuration.valueOr("KadrixVideoStoreURL", "none"), "https://store.example");
    EXPECT_EQ(configuration.valueOr("SupportEmailAddress", "none"), "none");
    EXPECT_EQ(configuration.value("PackageServerURL"), std::nullopt);
}

TEST(SharedConfiguration, ReloadReadsTheEnvironmentAgain)
{
    testsupport::ScopedEnvironment environment;
    environment.set("KADRIX_TestOnlyKey", "first");
    Configuration::reload();
    EXPECT_EQ(Configuration::shared().value("TestOnlyKey"), "first");

    environment.set("KADRIX_TestOnlyKey", std::nullopt);
    Configuration::reload();
    EXPECT_EQ(Configuration::shared().value("TestOnlyKey"), std::nullopt);
}

}  // namespace
