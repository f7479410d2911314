#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "foundation/Paths.h"
#include "support/TemporaryDirectory.h"

namespace fs = std::filesystem;
namespace paths = foundation::paths;

namespace {

fs::perms permissionsOf(const fs::path& path)
{
    return fs::status(path).permissions() & fs::perms::all;
}

struct PlaceCase {
    const char* name;
    fs::path (*place)();
    const char* variable;
};

class PathsPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(PathsPlace, FollowsItsVariableAndIsCreated)
{
    testsupport::TemporaryDirectory dir;
    testsupport::ScopedEnvironment environment;
    const fs::path moved = dir.path() / "moved" / GetParam().name;
    environment.set(GetParam().variable, moved.string());

    EXPECT_EQ(GetParam().place(), moved);
    EXPECT_TRUE(fs::is_directory(moved));
}

INSTANTIATE_TEST_SUITE_P(Places, PathsPlace,
                         testing::Values(PlaceCase{"Configuration", paths::configurationDirectory, "KADRIX_CONFIG_DIR"},
                                         PlaceCase{"Data", paths::dataDirectory, "KADRIX_DATA_DIR"},
                                         PlaceCase{"Documents", paths::documentsDirectory, "KADRIX_DOCUMENTS_DIR"},
                                         PlaceCase{"Caches", paths::cachesDirectory, "KADRIX_CACHE_DIR"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Paths, WithoutOwnVariablesThePlacesFollowXdgAndArePrivate)
{
    testsupport::TemporaryDirectory dir;
    testsupport::ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", (dir.path() / "config").string())
        .set("XDG_DATA_HOME", (dir.path() / "data").string())
        .set("XDG_CACHE_HOME", (dir.path() / "cache").string());

    EXPECT_EQ(paths::configurationDirectory(), dir.path() / "config" / "kadrix");
    EXPECT_EQ(paths::dataDirectory(), dir.path() / "data" / "kadrix");
    EXPECT_EQ(paths::documentsDirectory(), dir.path() / "data" / "kadrix" / "Documents");
    EXPECT_EQ(paths::inboxDirectory(), dir.path() / "data" / "kadrix" / "Documents" / "Inbox");
    EXPECT_EQ(paths::cachesDirectory(), dir.path() / "cache" / "kadrix");
    EXPECT_TRUE(fs::is_directory(dir.path() / "data" / "kadrix" / "Documents" / "Inbox"));
    EXPECT_EQ(permissionsOf(dir.path() / "config" / "kadrix"), fs::perms::owner_all);
    EXPECT_EQ(permissionsOf(dir.path() / "data" / "kadrix"), fs::perms::owner_all);
}

TEST(Paths, RelativeOrEmptyXdgValuesFallBackToTheHomeFolder)
{
    testsupport::TemporaryDirectory dir;
    testsupport::ScopedEnvironment environment;
    environment.set("HOME", dir.path().string()).set("XDG_CONFIG_HOME", "relative/config").set("XDG_DATA_HOME", "");

    EXPECT_EQ(paths::configurationDirectory(), dir.path() / ".config" / "kadrix");
    EXPECT_EQ(paths::dataDirectory(), dir.path() / ".local" / "share" / "kadrix");
}

TEST(Paths, TemporaryFolderIsPrivateToTheUser)
{
    testsupport::TemporaryDirectory dir;
    testsupport::ScopedEnvironment environment;
    environment.set("TMPDIR", dir.path().string());

    const fs::path expected = dir.path() / ("kadrix-" + std::to_string(::getuid()));
    EXPECT_EQ(paths::temporaryDirectory(), expected);
    EXPECT_EQ(permissionsOf(expected), fs::perms::owner_all);
}

TEST(Paths, TemporaryFolderPlantedAsALinkIsNotUsed)
{
    testsupport::TemporaryDirectory dir;
    testsupport::ScopedEnvironment environment;
    environment.set("TMPDIR", dir.path().string());
    fs::create_directory(dir.path() / "elsewhere");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / ("kadrix-" + std::to_string(::getuid())));

    const fs::path folder = paths::temporaryDirectory();

    EXPECT_FALSE(fs::is_symlink(folder));
    EXPECT_EQ(folder.parent_path(), dir.path());
    EXPECT_EQ(permissionsOf(folder), fs::perms::owner_all);
    EXPECT_EQ(paths::temporaryDirectory(), folder);  // the same stand-in on every call
}

}  // namespace
