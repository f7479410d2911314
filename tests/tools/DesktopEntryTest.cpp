#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string stringKey(const fs::path& entry, const char* key)
{
    GKeyFile* file = g_key_file_new();
    std::string value = "(unreadable)";
    if (g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar* read = g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
        value = read ? read : "(missing)";
        g_free(read);
    }
    g_key_file_free(file);
    return value;
}

}  // namespace

// The entry is installed beside a stand-in for the launcher that writes out the arguments it
// got, in folders whose names hold what the entry's quoting and escaping must carry through.
TEST(DesktopEntry, StartsTheLauncherWithThePhotoFromAnyFolder)
{
    const testsupport::TemporaryDirectory root;
    const char* folders[] = {
        "with spaces",
        "quote\"d and 'single'",
        "$HOME and `id` and $(id)",
        "100% and %f %%u",
        "back\\slash \\\\ and \\s",
        " leading space",
        "tab\there",
        "semi;colon & pipe|<>~*?#()=",
        "naïve Фото 写真",
    };
    for (const char* name : folders) {
        SCOPED_TRACE(name);
        const fs::path folder = root.path() / name;
        fs::create_directories(folder / "applications");
        const fs::path launcher = folder / "kadrix-launch";
        const fs::path icon = folder / "AppIcon@2x.png";
        const fs::path photo = folder / "holiday 1.jpg";
        const fs::path entry = folder / "applications" / "kadrix.desktop";
        writeFile(launcher, "#!/bin/sh\nprintf '%s\\0' \"$@\"\n");
        fs::permissions(launcher, fs::perms::owner_all);
        writeFile(icon, "");
        writeFile(photo, "");

        const auto written =
            testsupport::runProgram({KADRIX_DESKTOPENTRY, KADRIX_DESKTOP_ENTRY_BASE, launcher, icon, entry});
        ASSERT_EQ(written.status, 0) << written.output;
        const auto validated = testsupport::runProgram({"desktop-file-validate", entry});
        EXPECT_EQ(validated.status, 0);
        EXPECT_EQ(validated.output, "");
        EXPECT_EQ(stringKey(entry, "TryExec"), launcher.string());
        EXPECT_EQ(stringKey(entry, "Icon"), icon.string());
        const auto launched = testsupport::runProgram({"gio", "launch", entry, photo});
        EXPECT_EQ(launched.status, 0);
        EXPECT_EQ(launched.output, photo.string() + '\0');
    }
}
