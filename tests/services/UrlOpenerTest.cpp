#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "base/Log.h"
#include "foundation/ScopedEnvironment.h"
#include "services/UrlOpener.h"
#include "support/OwnProcess.h"
#include "support/TemporaryDirectory.h"

using services::UrlOpener;
namespace fs = std::filesystem;

namespace {

constexpr const char* kProfile = "kadrixtest://user?screen_name=kadrixapp";

void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeProgram(const fs::path& file, const std::string& body)
{
    writeText(file, "#!/bin/sh\n" + body + "\n");
    fs::permissions(file, fs::perms::owner_all);
}

// The user's desktop as the registry reads it, in the test process's own data and
// configuration folders: a program for "kadrixtest" that notes the URL it is given,
// and one for "kadrixgone" whose program is not installed. Written before the
// registry is first read: the registry keeps the folders it first read for the rest of the
// process, so each test runs in a process of its own over its own folders.
class UrlOpenerTest : public testing::Test {
protected:
    static void writeTheDesktop()
    {
        const fs::path data = std::getenv("XDG_DATA_HOME");
        handlerFolder() = data / "kadrix-test-handler";
        writeProgram(handlerFolder() / "handler",
                     "printf '%s' \"$1\" > \"" + (handlerFolder() / "opened.partial").string() + "\" && mv \"" +
                         (handlerFolder() / "opened.partial").string() + "\" \"" +
                         (handlerFolder() / "opened").string() + "\"");
        const auto entry = [](const std::string& name, const fs::path& program, const std::string& scheme) {
            return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=\"" + program.string() +
                   "\" %u\nMimeType=x-scheme-handler/" + scheme + ";\nNoDisplay=true\n";
        };
        writeText(data / "applications" / "kadrix-test-handler.desktop",
                  entry("Handler", handlerFolder() / "handler", "kadrixtest"));
        writeText(data / "applications" / "kadrix-test-gone.desktop",
                  entry("Gone", handlerFolder() / "not-installed", "kadrixgone"));
        writeText(fs::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/kadrixtest=kadrix-test-handler.desktop;\n"
                  "x-scheme-handler/kadrixgone=kadrix-test-gone.desktop;\n");
    }

    void SetUp() override
    {
        UrlOpener::shared().setSchemeQuery({});
        UrlOpener::shared().setLauncher({});
        // The desktop's command-line helpers, should anything run them, only note it.
        for (const char* helper : {"xdg-open", "xdg-mime"})
            writeProgram(bin.path() / helper, "echo \"$0\" >> \"" + (bin.path() / "ran").string() + "\"; exit 1");
        environment.set("PATH", bin.path().string() + ":" + std::getenv("PATH"));
    }

    static fs::path& handlerFolder()
    {
        static fs::path folder;
        return folder;
    }
    static fs::path openedFile() { return handlerFolder() / "opened"; }

    std::optional<std::string> urlTheHandlerGot() const
    {
        for (int i = 0; i < 500 && !fs::exists(openedFile()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fs::exists(openedFile()) ? std::optional(readText(openedFile())) : std::nullopt;
    }

    testsupport::TemporaryDirectory bin;
    testsupport::ScopedEnvironment environment;
};

}  // namespace

TEST_F(UrlOpenerTest, TheRegistryNamesTheProgramsThatOpenASchemeWithoutRunningOne)
{
    struct Case {
        const char* url;
        bool handled;
    };
    testsupport::expectInOwnProcess([&] {
        writeTheDesktop();
        for (const Case& c : {Case{kProfile, true}, Case{"KadrixTest://user", true}, Case{"kadrixgone://user", false},
                              Case{"kadrixnone://user", false}, Case{"no scheme at all", false}, Case{"", false}})
            EXPECT_EQ(UrlOpener::shared().canOpenURL(c.url), c.handled) << c.url;
        EXPECT_FALSE(fs::exists(bin.path() / "ran")) << readText(bin.path() / "ran");
    });
}

// The answer is there when openURL returns; the program then has the URL as its argument.
TEST_F(UrlOpenerTest, OpeningAnswersAsTheProgramStarts)
{
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {{kProfile, true}, {"kadrixgone://user", false}, {"kadrixnone://user", false}};
    testsupport::expectInOwnProcess([&] {
        writeTheDesktop();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.url);
            base::LogCapture log;
            std::optional<bool> answer;
            UrlOpener::shared().openURL(c.url, [&](bool opened) { answer = opened; });
            EXPECT_EQ(answer, c.opened);
            EXPECT_EQ(UrlOpener::shared().records().back(),
                      (services::Record{"url", c.url, {{"opened", c.opened ? "1" : "0"}}}));
            EXPECT_EQ(log.contains(std::string("could not open ") + c.url), !c.opened);
        }
        EXPECT_EQ(urlTheHandlerGot(), kProfile);
        EXPECT_FALSE(fs::exists(bin.path() / "ran")) << readText(bin.path() / "ran");
    });
}
