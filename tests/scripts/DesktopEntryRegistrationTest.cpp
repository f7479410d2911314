#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProgram.h"
#include "support/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

// What scripts/run does once the program is built, with a user's umask that lets everyone read
// new folders, on a build folder holding only the desktop entry.
testsupport::ProgramOutcome registerEntry(const fs::path& build, const fs::path& data)
{
    return testsupport::runProgram(
        {"env", "KADRIX_BUILD=" + build.string(), "KADRIX_DATA_DIR=" + data.string(), "bash", "-c",
         "umask 022 && source \"$1\" && kadrix_register_desktop_entry", "register",
         (fs::path(KADRIX_SOURCE_DIR) / "scripts" / "lib" / "common.sh").string()});
}

}  // namespace

// The moved data folder holds the library's index: made by scripts/run, it is the user's alone, as
// when Kadrix makes it; one the user made keeps the mode they gave it.
TEST(DesktopEntryRegistration, AMovedDataFolderIsMadeForTheUserAlone)
{
    const testsupport::TemporaryDirectory root;
    const fs::path build = root.path() / "build";
    fs::create_directories(build / "share" / "applications");
    std::ofstream(build / "share" / "applications" / "kadrix.desktop") << "[Desktop Entry]\n";

    const fs::path made = root.path() / "moved" / "data";
    const auto registered = registerEntry(build, made);
    ASSERT_EQ(registered.status, 0) << registered.output;
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(made / "applications" / "kadrix.desktop"));

    const fs::path own = root.path() / "own data";
    const auto shared = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    fs::create_directories(own);
    fs::permissions(own, shared, fs::perm_options::replace);
    ASSERT_EQ(registerEntry(build, own).status, 0);
    EXPECT_EQ(fs::status(own).permissions(), shared);
}
