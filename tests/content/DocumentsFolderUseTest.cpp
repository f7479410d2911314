#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "archive/FolderUse.h"
#include "archive/InstallRecord.h"
#include "archive/Result.h"
#include "archive/ZipWriting.h"
#include "content/DocumentsFolderUse.h"
#include "content/PackageInstaller.h"
#include "foundation/UserDefaults.h"
#include "support/KillAtChange.h"
#include "support/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under the folder with its text, the run's own mark left out.
std::map<std::string, std::string> contentsOf(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file() && item.path().filename() != archive::FolderUse::kMarkName)
            contents[item.path().lexically_relative(folder).string()] = read(item.path());
    return contents;
}

class DocumentsFolderUseTest : public testing::Test {
protected:
    // What runs killed while downloading, unpacking, exporting and receiving
    // left, beside the user's own files of like names.
    void SetUp() override
    {
        for (const char* leftover : {"tempFile.zip.part", "RecordedMovie.m4v.partial", "Inbox/.incoming-a.jpg.partial",
                                     ".unpacking-1234/0", ".unpacking-1234/replaced-0", ".unpacking-5678.part",
                                     "RecordedMovie_0.m4v", "RecordedMovie_17.m4v"})
            write(documents / leftover, "left by a killed run");
        for (const char* kept : {"tempFile.zip", "tempFile.zip.part.jpg", "RecordedMovie.m4v", "RecordedMovie_.m4v",
                                 "RecordedMovie_07.m4v", "RecordedMovie_1b.m4v", "RecordedMovie_-1.m4v",
                                 "RecordedMovie_2.m4v.jpg", "Holiday.m4v.partial", "Inbox/Holiday.jpg.partial",
                                 "Inbox/.incoming-", "Inbox/.incoming-b.jpg", "Camo_Pack_1.png", "unpacking-1234.part"})
            write(documents / kept, "the user's");
        fs::create_directories(documents / "tempFile.zip.part.d");
    }

    std::map<std::string, std::string> userFiles() const
    {
        auto files = contentsOf(documents);
        std::erase_if(files, [](const auto& file) { return file.second != "the user's"; });
        return files;
    }

    testsupport::TemporaryDirectory sandbox;
    const fs::path documents = sandbox.path() / "Documents";
};

}  // namespace

TEST_F(DocumentsFolderUseTest, TheFirstRunRemovesWhatKilledRunsLeftAndNothingElse)
{
    const auto kept = userFiles();
    const DocumentsFolderUse use(documents);
    EXPECT_EQ(contentsOf(documents), kept);
    EXPECT_TRUE(fs::is_directory(documents / "tempFile.zip.part.d"));
}

// Killed while it moved the files of an update: the replaced file is back, the new one gone.
TEST_F(DocumentsFolderUseTest, AnInstallCutShortIsTakenBackWhole)
{
    write(documents / "Pack.png", "old picture");
    const std::string staging = ".unpacking-42";
    fs::create_directories(documents / staging);
    fs::create_hard_link(documents / "Pack.png", documents / staging / archive::InstallRecord::setAsideName(0));
    // Moved into place as the unpacker does: the old file keeps its second name.
    write(documents / staging / "0", "new picture");
    fs::rename(documents / staging / "0", documents / "Pack.png");
    write(documents / "more/New.png", "new file");
    const archive::InstallRecord record{staging, {{0, "Pack.png", true}, {1, "more/New.png", false}}, {"more"}, ""};
    ASSERT_FALSE(record.write(documents));

    const DocumentsFolderUse use(documents);
    auto expected = userFiles();
    expected["Pack.png"] = "old picture";
    EXPECT_EQ(contentsOf(documents), expected);
    EXPECT_FALSE(fs::exists(documents / "more"));
}

// Another run is writing there: its temporaries are its own, until it ends.
TEST_F(DocumentsFolderUseTest, WhileAnotherRunUsesTheFolderNothingIsRemoved)
{
    const auto before = contentsOf(documents);
    {
        archive::FolderUse running(documents);
        running.share();
        const DocumentsFolderUse second(documents);
        EXPECT_EQ(contentsOf(documents), before);
    }
    const auto kept = userFiles();
    const DocumentsFolderUse next(documents);
    EXPECT_EQ(contentsOf(documents), kept);
}

// Killed at any moment of an install, the next start leaves the package on the
// disk, old or new, and its downloaded flag in agreement.
TEST_F(DocumentsFolderUseTest, AfterAKillAtAnyWriteOfAnInstallTheFlagAgreesWithTheDisk)
{
    using namespace ziptest;
    const std::string flag = "Camo_Stickers";
    const fs::path olderFile = sandbox.path() / "older.zip";
    const fs::path newerFile = sandbox.path() / "newer.zip";
    writeZip(olderFile, {{"Camo_Sticker_Pack_1.png", textBytes("old")}});
    writeZip(newerFile, {{"Camo_Sticker_Pack_1.png", noise(800)}, {"Camo_Sticker_Pack_2.png", noise(600)},
                         {"stickers/Camo_PackageImage.png", noise(300)}});
    auto& defaults = foundation::UserDefaults::standard();
    const auto flagOnDisk = [&] {
        foundation::UserDefaults::reloadStandard();
        return defaults.boolForKey(flag);
    };
    const struct {
        const char* what;
        bool olderInstalled;
    } cases[] = {{"a first download", false}, {"an update", true}};
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        const auto reset = [&] {
            fs::remove_all(documents);
            write(documents / "Holiday.jpg", "the user's");
            if (example.olderInstalled) {
                ASSERT_TRUE(PackageInstaller::install(olderFile, documents, flag));
            }
            foundation::UserDefaults::reloadStandard();
            defaults.setBool(flag, example.olderInstalled);
            ASSERT_TRUE(defaults.synchronize());
        };
        reset();
        const auto oldSet = contentsOf(documents);
        ASSERT_TRUE(PackageInstaller::install(newerFile, documents, flag));
        const auto newSet = contentsOf(documents);
        ASSERT_TRUE(flagOnDisk());
        int kills = 0;
        for (long change = 0;; ++change) {
            reset();
            if (!testsupport::killedAtChange(change, [&] { PackageInstaller::install(newerFile, documents, flag); }))
                break;
            ++kills;
            foundation::UserDefaults::reloadStandard();
            {
                const DocumentsFolderUse nextStart(documents);
            }
            const auto contents = contentsOf(documents);
            EXPECT_TRUE(contents == oldSet || contents == newSet) << "killed at change " << change;
            EXPECT_EQ(flagOnDisk(), contents == newSet || example.olderInstalled) << "killed at change " << change;
        }
        // Three files moved in place, the record written, finished and removed, the flag written.
        EXPECT_GT(kills, 6);
    }
}
