#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

// A copy of what of the checkout runs before anything is configured: the scripts and the
// top-level CMakeLists.txt.
fs::path checkoutIn(const fs::path& folder)
{
    fs::create_directories(folder);
    fs::copy(fs::path(KADRIX_SOURCE_DIR) / "scripts", folder / "scripts", fs::copy_options::recursive);
    fs::copy_file(fs::path(KADRIX_SOURCE_DIR) / "CMakeLists.txt", folder / "CMakeLists.txt");
    return folder;
}

// A folder of the user's beside the checkout, which nothing may touch.
fs::path keptFolder(const fs::path& folder)
{
    fs::create_directories(folder / "album");
    std::ofstream(folder / "album" / "photo.jpg") << "the user's photo";
    return folder;
}

void expectKept(const fs::path& folder)
{
    std::ifstream photo(folder / "album" / "photo.jpg");
    std::string content;
    std::getline(photo, content);
    EXPECT_EQ(content, "the user's photo") << folder << " was touched";
}

// A line break in a folder's name is shown as "\n", so that the refusal stays one line.
std::string shown(const fs::path& folder)
{
    std::string text;
    for (const char c : folder.string())
        text += c == '\n' ? std::string("\\n") : std::string(1, c);
    return text;
}

// The refusal is the output's one line: it names what CMake cannot take and the folder.
void expectRefusal(const testsupport::ProgramOutcome& outcome, const std::string& named, const fs::path& folder)
{
    EXPECT_NE(outcome.status, 0);
    std::vector<std::string> lines;
    std::istringstream output(outcome.output);
    for (std::string line; std::getline(output, line);)
        if (line.find(shown(folder)) != std::string::npos)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << outcome.output;
    EXPECT_NE(lines[0].find("cannot take " + named + " in its path"), std::string::npos) << lines[0];
}

std::vector<std::string> script(const fs::path& checkout, const char* name)
{
    return {"env", "-u", "KADRIX_BUILD", (checkout / "scripts" / name).string()};
}

// The check the scripts run first, alone.
testsupport::ProgramOutcome checkFolders(const fs::path& checkout)
{
    return testsupport::runProgram({"env", "-u", "KADRIX_BUILD", "bash", "-c", "source \"$1\" && kadrix_check_folders",
                                    "check", (checkout / "scripts" / "lib" / "common.sh").string()});
}

}  // namespace

// CMake cuts a path at ';', and its own compiler check then deletes the folder the first part
// names: the scripts and the CMakeLists.txt stop before any of it runs.
TEST(CheckFolders, ASemicolonStopsTheBuildBeforeCMakeTouchesAFolderBesideIt)
{
    const testsupport::TemporaryDirectory root;
    const fs::path photos = keptFolder(root.path() / "Photos");
    const fs::path checkout = checkoutIn(root.path() / "Photos;2024" / "src");
    for (const char* name : {"run", "test"}) {
        SCOPED_TRACE(name);
        expectRefusal(testsupport::runProgram(script(checkout, name)), "';'", checkout);
        EXPECT_FALSE(fs::exists(checkout / "build")) << "CMake ran";
        expectKept(photos);
    }

    const fs::path beside = keptFolder(root.path() / "b");
    const fs::path build = root.path() / "b;x";
    const auto configured = testsupport::runProgram({"cmake", "-S", checkout.string(), "-B", build.string()});
    expectRefusal(configured, "';'", checkout);
    EXPECT_EQ(configured.output.find("compiler identification"), std::string::npos) << configured.output;
    expectKept(beside);
    expectKept(photos);
}

// Each as CMake 3.25 takes it, in the checkout's name with the build folder inside it: names that
// CMake takes pass, the others are named.
TEST(CheckFolders, NamesWhatCMakeCannotTakeAndPassesTheRest)
{
    struct Case {
        const char* folder;
        const char* named;  // nothing when the folder can be used
    };
    const Case cases[] = {
        {"Photos [2024] a=b *? 100% $x Café 'quoted'", nullptr},
        {"(a) {b} & ! @ : , ~ ^ + \t ` $(a/b) $( ]x[", nullptr},
        {"a;b", "';'"},
        {"a\\b", "'\\'"},
        {"a\"b", "'\"'"},
        {"a|b", "'|'"},
        {"a\nb", "a line break"},
        {"a${HOME}b", "'${'"},
        {"a$ENV{HOME}b", "'$ENV{'"},
        {"a$CACHE{x}b", "'$CACHE{'"},
        {"a$(HOME)b", "'$(HOME)'"},
        {"[a", "'[' and ']' that do not pair up"},
        {"a]]", "'[' and ']' that do not pair up"},
        {"a#b", "'#'"},  // in the build folder's path only
        {"a<b", "'<'"},
        {"a>b", "'>'"},
    };
    const testsupport::TemporaryDirectory root;
    if (const auto plain = checkFolders(checkoutIn(root.path() / "plain" / "src")); plain.status != 0)
        GTEST_SKIP() << "CMake cannot take the temporary folder's own path: " << plain.output;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path checkout = checkoutIn(root.path() / c.folder / "src");
        const auto checked = checkFolders(checkout);
        if (c.named)
            expectRefusal(checked, c.named, checkout);
        else
            EXPECT_EQ(checked.status, 0) << checked.output;
    }
}
