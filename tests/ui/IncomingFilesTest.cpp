/*
 * Tests the inbox that incoming files are copied into, and the channel through which a second
 * start of the program passes its file to the instance already running. Helpers write and read
 * files byte for byte, count the entries in a folder, and take a snapshot of a folder tree with
 * each entry's size and write time, so a test can show that nothing changed. The fixture deletes
 * the inbox before each test so its names start out unused, and gives each test a temporary folder
 * to hold source files. The tests cover copying under unused names, symbolic links, kinds of file
 * that are refused, names that are not UTF-8, and a second start of the real binary through a
 * shell.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "foundation/Paths.h"
#include "foundation/URL.h"
#include "support/TemporaryDirectory.h"
#include "ui/Inbox.h"
#include "ui/InstanceChannel.h"
#include "ui/Testing.h"

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    // Binary mode writes the bytes exactly; the temporary stream is closed at the end of the
    // statement, so the file is complete once this returns.
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Reads to end of file; the {} argument builds the end iterator.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The name's bytes as printf's octal escapes, which give back exactly those bytes.
std::string octalEscaped(const std::string& name)
{
    // Each byte becomes a backslash and three octal digits, so a space (byte 32) becomes "\040".
    std::string escaped;
    for (const unsigned char c : name) {
        // Four characters and the terminating null; an unsigned char is at most 255, which is 377
        // in octal, so three digits always suffice.
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        escaped += octal;
    }
    return escaped;
}

std::size_t filesIn(const fs::path& folder)
{
    // Counts only the folder's direct entries, not anything inside subfolders.
    return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Every file under the folder with its size and time, to see that nothing was written.
std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> contentsOf(const fs::path& folder)
{
    std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> contents;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        contents[item.path()] = {item.is_regular_file() ? item.file_size() : 0, item.last_write_time()};
    return contents;
}

class IncomingFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Removes whatever an earlier test left in the inbox, then asks for the path again after
        // the removal.
        inbox = foundation::paths::inboxDirectory();
        fs::remove_all(inbox);
        inbox = foundation::paths::inboxDirectory();
    }

    // A separate temporary folder for source files, so sources are never inside the inbox.
    testsupport::TemporaryDirectory outside;
    fs::path inbox;
};

}  // namespace

TEST_F(IncomingFilesTest, CopiesGoIntoTheInboxUnderUnusedNames)
{
    const fs::path file = outside.path() / "photo.jpg";
    writeText(file, "first");
    // The first copy gets the file's own name; the second, which finds that name taken, gets "-1"
    // before the extension.
    const auto first = ui::Inbox::copyIntoInbox(file);
    writeText(file, "second");
    const auto second = ui::Inbox::copyIntoInbox(file);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, inbox / "photo.jpg");
    EXPECT_EQ(*second, inbox / "photo-1.jpg");
    EXPECT_EQ(readText(*first), "first");
    EXPECT_EQ(readText(*second), "second");
    // Exactly two files means no partial copy was left behind under some other name.
    EXPECT_EQ(filesIn(inbox), 2u) << "no partial file left";
    EXPECT_EQ(readText(file), "second") << "the original stays";

    // Handing over a file URL copies the file again, and since photo.jpg and photo-1.jpg are
    // taken, the result is photo-2.jpg.
    EXPECT_EQ(ui::Inbox::urlToHandOver(foundation::url::fileURL(file)), foundation::url::fileURL(inbox / "photo-2.jpg"));
    // A URL that does not point to a file is handed back unchanged.
    EXPECT_EQ(ui::Inbox::urlToHandOver("kadrixlogin://x"), "kadrixlogin://x");
}

// A photo the user keeps behind a link is copied as the file it points to.
TEST_F(IncomingFilesTest, ALinkToAPictureIsCopiedAsItsTarget)
{
    const fs::path target = outside.path() / "albums" / "photo.jpg";
    writeText(target, "picture");
    const fs::path link = outside.path() / "link.jpg";
    fs::create_symlink(target, link);
    const auto copy = ui::Inbox::copyIntoInbox(link);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, inbox / "link.jpg");
    // The copy is a regular file holding the target's bytes, named after the link, not after the
    // target.
    EXPECT_FALSE(fs::is_symlink(*copy));
    EXPECT_EQ(readText(*copy), "picture");
    // Both the link and its target are left as they were.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readText(target), "picture");
}

TEST_F(IncomingFilesTest, FoldersDevicesPipesAndLargeFilesAreNotCopied)
{
    const fs::path in = outside.path();
    fs::create_directories(in / "folder.jpg");
    // 0600 lets only the owner read and write the pipe; the test stops if it cannot be made.
    ASSERT_EQ(mkfifo((in / "pipe.jpg").c_str(), 0600), 0);
    writeText(in / "huge.jpg", "x");
    // resize_file extends the file with zero bytes to one byte over the limit, without writing
    // that much data by hand.
    fs::resize_file(in / "huge.jpg", ui::Inbox::kMaximumFileSize + 1);
    // Links to each refused kind, plus one to a device and one to a file that does not exist, so
    // refusal is checked through links too.
    const std::pair<const char*, fs::path> links[] = {
        {"link-to-folder.jpg", in / "folder.jpg"}, {"link-to-pipe.jpg", in / "pipe.jpg"},
        {"link-to-device.jpg", "/dev/null"},       {"link-to-huge.jpg", in / "huge.jpg"},
        {"dangling.jpg", in / "missing.jpg"},
    };
    for (const auto& [name, target] : links)
        fs::create_symlink(target, in / name);
    // missing.jpg is never created, so the list also covers a name that does not exist at all.
    for (const char* name : {"folder.jpg", "pipe.jpg", "huge.jpg", "missing.jpg", "link-to-folder.jpg",
                             "link-to-pipe.jpg", "link-to-device.jpg", "link-to-huge.jpg", "dangling.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path file = in / name;
        EXPECT_FALSE(ui::Inbox::acceptsFile(file));
        EXPECT_FALSE(ui::Inbox::copyIntoInbox(file));
        // Handed over as it is, for the program to refuse.
        EXPECT_EQ(ui::Inbox::urlToHandOver(foundation::url::fileURL(file)), foundation::url::fileURL(file));
    }
    // None of the refused names left anything in the inbox.
    EXPECT_EQ(filesIn(inbox), 0u);
}

// The second start runs in another folder and names the file relatively, by the
// bytes of its name, which need not be UTF-8: the shell hands them over as they are.
TEST_F(IncomingFilesTest, SecondStartHandsItsFileToTheFirstAndTouchesNothing)
{
    ui::testing::setUp();
    std::vector<std::vector<std::string>> received;
    // Claiming with no arguments makes this process the first instance, and it listens for later
    // starts.
    auto claim = ui::InstanceChannel::claim({});
    ASSERT_EQ(claim.start, ui::InstanceChannel::Start::First);
    ASSERT_TRUE(claim.channel->isListening());
    // The first instance records each argument list it is sent; received is only filled while
    // events are being processed.
    claim.channel->receive([&](const std::vector<std::string>& arguments) { received.push_back(arguments); });
    // Snapshots of the configuration and data folders let the test show that the second start
    // wrote nothing there.
    const auto configBefore = contentsOf(foundation::paths::configurationDirectory());
    const auto dataBefore = contentsOf(foundation::paths::dataDirectory());

    for (const std::string name : {"picture one.jpg", "Caf\xe9.jpg"}) {
        SCOPED_TRACE(name);
        received.clear();
        const fs::path file = outside.path() / name;
        writeText(file, "x");
        QProcess second;
        second.setWorkingDirectory(QString::fromStdString(outside.path().string()));
        // The shell runs the binary, passed in as $0, with the name rebuilt by printf from octal
        // escapes, so the exact bytes arrive as a relative argument whatever their encoding.
        second.start("/bin/sh", {"-c", QString::fromStdString("exec \"$0\" \"$(printf '" + octalEscaped(name) + "')\""),
                                 KADRIX_BINARY});
        ASSERT_TRUE(second.waitForStarted(10000));
        // Runs the event loop for at most 3000 rounds, stopping once the child has exited and the
        // first instance has received a message.
        for (int i = 0; i < 3000 && (second.state() != QProcess::NotRunning || received.empty()); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            second.waitForFinished(5);
        }
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        ASSERT_EQ(received.size(), 1u);
        // The relative name arrives as the file URL of the absolute path, resolved against the
        // second process's working folder.
        EXPECT_EQ(received[0], std::vector<std::string>{foundation::url::fileURL(file)});
        EXPECT_EQ(foundation::url::filePath(received[0][0]), file);
        // The second start only passes the name along, so the file is still in its original place.
        EXPECT_TRUE(fs::exists(file)) << "the running program copies it when it takes it";
        EXPECT_EQ(contentsOf(foundation::paths::configurationDirectory()), configBefore);
        EXPECT_EQ(contentsOf(foundation::paths::dataDirectory()), dataBefore);
    }
}

// A file's name is the bytes the file system gives, UTF-8 or not, and its URL
// escapes them all, including those that would end a path.
TEST_F(IncomingFilesTest, AnyNameIsCopiedIntoTheInboxAsItIs)
{
    // Two different byte sequences and a name with characters that URLs treat specially; each must
    // come through as a different, exact name.
    for (const std::string name : {"Caf\xe9.jpg", "Caf\xc3\xa9.jpg", "50% off #1?.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path file = outside.path() / name;
        writeText(file, name);
        const std::string url = foundation::url::fileURL(file);
        // The path turned into a URL and back must give the same bytes.
        EXPECT_EQ(foundation::url::filePath(url), file);
        EXPECT_EQ(ui::Inbox::urlToHandOver(url), foundation::url::fileURL(inbox / name));
        // Each file holds its own name, so reading the name back proves the right file was copied,
        // under an unchanged name.
        EXPECT_EQ(readText(inbox / name), name);
    }
}
