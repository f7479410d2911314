/*
 * Tests ZipExtractor::extract and recover in a temporary sandbox: archives built by the ziptest
 * helpers are written beside a Documents folder that already holds one older file, then unpacked
 * into it. Success is checked by comparing a full snapshot of the folder with expected names and
 * bytes; refusals and failures compare snapshots taken before and after, so nothing may be added,
 * changed or left behind, even outside the folder. Some tests fork a child so a resource limit,
 * dropped privileges or a kill stay in the child; others run two unpackers at once or kill one at
 * each numbered change and then recover.
 */
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "archive/ZipExtractor.h"
#include "archive/ZipWriting.h"
#include "support/KilledAtChange.h"
#include "support/TemporaryDirectory.h"

using archive::ErrorCode;
using archive::ZipExtractor;
using testsupport::killedAtChange;

namespace {

namespace fs = std::filesystem;
using namespace ziptest;

// Every file under a folder with its bytes, links as their targets.
std::map<std::string, Bytes> contentsOf(const fs::path& folder)
{
    // Keys are paths relative to folder, so snapshots taken at different times compare directly;
    // folders get a trailing "/" and no bytes, which tells an empty folder from an empty file.
    std::map<std::string, Bytes> contents;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const std::string name = item.path().lexically_relative(folder).string();
        // The link test comes first because directory_entry::is_regular_file follows links; a
        // linked folder is also not descended into, so only its target's name is recorded.
        if (item.is_symlink())
            contents[name] = textBytes(fs::read_symlink(item.path()).string());
        else if (item.is_regular_file())
            contents[name] = fileBytes(item.path());
        else
            contents[name + "/"] = {};
    }
    return contents;
}

// A sandbox holding the target folder with one older file, and a neighbour outside it.
class ZipExtractorTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(documents);
        fs::create_directories(outside);
        // Each test starts with a file an archive may replace, so replacing and restoring can be
        // checked.
        writeBytes(documents / "Camo_Pack_1.png", textBytes("the older picture"));
    }

    fs::path archiveOf(const Bytes& bytes)
    {
        // Every call overwrites the same archive.zip in the sandbox root, outside Documents;
        // sandbox snapshots include it, so they are taken after it is written.
        const fs::path file = sandbox.path() / "archive.zip";
        writeBytes(file, bytes);
        return file;
    }

    testsupport::TemporaryDirectory sandbox;
    const fs::path documents = sandbox.path() / "Documents";
    const fs::path outside = sandbox.path() / "outside";
};

}  // namespace

TEST_F(ZipExtractorTest, UnpacksEveryFileAndReplacesOlderOnes)
{
    const std::vector<Member> members = {
        {"Camo_Pack_1.png", noise(70'000)},
        {"Camo_Pack_1_Thumbnail@2x.png", noise(900), true},
        {"folder/", {}, true},
        {"folder/Nested.png", textBytes("nested")},
    };
    // Three placed entries are expected, one per file member, while the folder member still
    // appears on disk below.
    const auto placed = ZipExtractor::extract(archiveOf(zipBytes(members)), documents);
    ASSERT_TRUE(placed) << placed.error().message;
    EXPECT_EQ(placed->size(), 3u);
    const auto contents = contentsOf(documents);
    const std::map<std::string, Bytes> expected = {
        {"Camo_Pack_1.png", members[0].bytes},
        {"Camo_Pack_1_Thumbnail@2x.png", members[1].bytes},
        {"folder/", {}},
        {"folder/Nested.png", members[3].bytes},
    };
    // Comparing whole maps also proves the older Camo_Pack_1.png was replaced and nothing else was
    // created.
    EXPECT_TRUE(contents == expected);
}

TEST_F(ZipExtractorTest, HostileArchivesWriteNothingAnywhere)
{
    // Documents/linked points at the neighbour folder, so an entry under linked/ would land
    // outside Documents unless it is refused.
    fs::create_directory_symlink(outside, documents / "linked");
    auto cases = hostileArchives();
    cases.push_back({"through-a-link.zip", zipBytes({{"linked/escaped.png", noise(10)}}), ErrorCode::UnsafeEntry});
    for (const auto& example : cases) {
        const fs::path file = archiveOf(example.bytes);
        // The snapshot covers the whole sandbox, including outside and the archive itself, so a
        // write anywhere shows as a difference.
        const auto before = contentsOf(sandbox.path());
        const auto placed = ZipExtractor::extract(file, documents);
        ASSERT_FALSE(placed) << example.name;
        EXPECT_EQ(placed.error().code, example.code) << example.name << ": " << placed.error().message;
        EXPECT_TRUE(contentsOf(sandbox.path()) == before) << example.name;
    }
}

TEST_F(ZipExtractorTest, ClaimsBeyondTheLimitsAreRefusedBeforeWriting)
{
    const fs::path file = archiveOf(zipBytes({{"a.png", noise(40'000)}, {"b.png", noise(40'000)}}));
    const auto before = contentsOf(sandbox.path());
    // Two 40,000-byte entries declare 80,000 bytes, over the 60,000 limit, and two entries exceed
    // a maximum of one; both are refused from the archive's own claims.
    const auto large = ZipExtractor::extract(file, documents, {.maximumTotalSize = 60'000});
    ASSERT_FALSE(large);
    EXPECT_EQ(large.error().code, ErrorCode::TooLarge);
    const auto crowded = ZipExtractor::extract(file, documents, {.reader = {.maximumEntries = 1}});
    ASSERT_FALSE(crowded);
    EXPECT_EQ(crowded.error().code, ErrorCode::TooManyEntries);
    // One snapshot after both calls shows neither attempt wrote anything.
    EXPECT_TRUE(contentsOf(sandbox.path()) == before);
}

// A file that cannot be put in place leaves none of the archive's files behind.
TEST_F(ZipExtractorTest, AFileThatCannotBePutInPlaceFailsTheWhole)
{
    // A non-empty folder named Blocked.png stands where the first file must go, while Free.png
    // alone could be written.
    fs::create_directories(documents / "Blocked.png" / "inside");
    const fs::path file = archiveOf(zipBytes({{"Blocked.png", noise(100)}, {"Free.png", noise(100)}}));
    const auto before = contentsOf(sandbox.path());
    const auto placed = ZipExtractor::extract(file, documents);
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error().code, ErrorCode::WriteFailed);
    // The message names the entry that could not be placed.
    EXPECT_NE(placed.error().message.find("Blocked.png"), std::string::npos);
    EXPECT_TRUE(contentsOf(sandbox.path()) == before);
}

// Files put in place before the one that fails are taken back, new folders
// removed, and the files they replaced restored.
TEST_F(ZipExtractorTest, AnArchiveThatFailsHalfWayLeavesTheFolderAsItWas)
{
    // A first, successful install puts prev.png in place, so each case below also replaces a file
    // that must be put back.
    ASSERT_TRUE(ZipExtractor::extract(archiveOf(zipBytes({{"prev.png", textBytes("an earlier package")}})), documents));
    // An empty folder Blocked.png blocks the last member of the first case and the plain file
    // plain blocks the second; both cases replace prev.png and create the new folder before that
    // member.
    fs::create_directories(documents / "Blocked.png");
    writeBytes(documents / "plain", textBytes("a file where the package has a folder"));
    const struct {
        const char* what;
        std::vector<Member> members;
    } cases[] = {
        {"a folder where the package has a file",
         {{"prev.png", textBytes("the newer package")}, {"new/second.png", noise(100)}, {"Blocked.png", noise(10)}}},
        {"a file where the package has a folder",
         {{"prev.png", textBytes("the newer package")}, {"new/second.png", noise(100)}, {"plain/inner.png", noise(10)}}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        const fs::path file = archiveOf(zipBytes(example.members));
        const auto before = contentsOf(sandbox.path());
        const auto placed = ZipExtractor::extract(file, documents);
        ASSERT_FALSE(placed);
        EXPECT_EQ(placed.error().code, ErrorCode::WriteFailed) << placed.error().message;
        EXPECT_NE(placed.error().message.find("could not be put in place"), std::string::npos)
            << placed.error().message;
        // Equal snapshots mean prev.png holds the earlier text again and the folder new is gone.
        EXPECT_TRUE(contentsOf(sandbox.path()) == before);
    }
}

// A folder that cannot take the files says why: a full disk, or no right to write.
TEST_F(ZipExtractorTest, AFolderThatCannotTakeTheFilesSaysWhy)
{
    const fs::path file = archiveOf(zipBytes({{"prev.png", noise(50'000)}, {"sub/next.png", noise(50'000)}}));
    // The sandbox and the archive become reachable and readable by others, so the child can still
    // open them after dropping to an unprivileged user in the second case.
    fs::permissions(sandbox.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const struct {
        const char* what;
        void (*limit)(const fs::path& documents);
        ErrorCode code;
    } cases[] = {
        {"a full disk",
         [](const fs::path&) {
             // With SIGXFSZ ignored, a write past the 20,000-byte file size limit fails with an
             // error instead of killing the child; each 50,000-byte entry passes that limit, and
             // the test expects NoSpace.
             signal(SIGXFSZ, SIG_IGN);
             const rlimit small{20'000, 20'000};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         ErrorCode::NoSpace},
        {"a folder that may not be written to",
         [](const fs::path& documents) {
             // Documents loses its write bits; a root process could still write, so the next lines
             // drop root to an unprivileged group and user, and the child exits 99 if that fails,
             // which matches no expected status.
             fs::permissions(documents, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
             // The superuser writes anywhere; someone else does not.
             if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                 _exit(99);
         },
         ErrorCode::ReadOnly},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        const auto before = contentsOf(documents);
        // Forking keeps the file size limit, the ignored signal and the changed user out of the
        // test process.
        const pid_t unpacker = fork();
        ASSERT_GE(unpacker, 0);
        if (unpacker == 0) {
            example.limit(documents);
            const auto placed = ZipExtractor::extract(file, documents);
            // The parent reads the error as exit status 10 plus the code's value; success exits 0.
            _exit(placed ? 0 : 10 + int(placed.error().code));
        }
        int status = 0;
        waitpid(unpacker, &status, 0);
        // Write permission is restored before any assertion can return, so the next case starts
        // writable and the temporary directory can be removed.
        fs::permissions(documents, fs::perms::owner_all);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 10 + int(example.code));
        EXPECT_TRUE(contentsOf(documents) == before);
    }
}

TEST_F(ZipExtractorTest, PermissionOnlyModesUnpackAsFilesAndFolders)
{
    // These modes hold permission bits only, with no type bits: Pack/ is a folder by its trailing
    // slash, and Pack/Script is a file despite its executable mode.
    const std::vector<Member> members = {
        {"Pack/", {}, true, 0755},
        {"Pack/Camo.png", noise(500), false, 0644},
        {"Pack/Script", textBytes("runs nowhere"), true, 0755},
    };
    const auto placed = ZipExtractor::extract(archiveOf(zipBytes(members)), documents);
    ASSERT_TRUE(placed) << placed.error().message;
    const auto contents = contentsOf(documents);
    EXPECT_EQ(contents.at("Pack/Camo.png"), members[1].bytes);
    EXPECT_EQ(contents.at("Pack/Script"), members[2].bytes);
}

// Left by unpackers killed before they finished.
TEST_F(ZipExtractorTest, WhatADeadUnpackerLeftIsRemovedByTheNext)
{
    // One killed while it unpacks a package of many files.
    std::vector<Member> many;
    // 400 entries of 20,000 bytes, about 8 MB, keep the child unpacking long enough to be caught
    // in the middle.
    for (int i = 0; i < 400; ++i)
        many.push_back({"Many_" + std::to_string(i) + ".png", noise(20'000), true});
    const fs::path large = sandbox.path() / "large.zip";
    writeZip(large, many);
    const pid_t unpacker = fork();
    ASSERT_GE(unpacker, 0);
    if (unpacker == 0)
        _exit(ZipExtractor::extract(large, documents) ? 0 : 1);
    const auto unpacking = [&] {
        for (const auto& item : fs::directory_iterator(documents))
            if (item.path().filename().string().starts_with(".unpacking-"))
                return true;
        return false;
    };
    int status = 0;
    // Spins until a hidden .unpacking- item shows up in Documents or the child has exited, so the
    // kill lands while the child's work is on disk unless it already finished.
    while (!unpacking() && waitpid(unpacker, &status, WNOHANG) == 0) {
    }
    kill(unpacker, SIGKILL);
    waitpid(unpacker, &status, 0);
    // Hidden files beside the package's, as an earlier version left them, and a staging folder.
    writeBytes(documents / ".unpacking-1234.part", noise(1000));
    fs::create_directories(documents / ".unpacking-5678");
    writeBytes(documents / ".unpacking-5678" / "0", noise(1000));
    writeBytes(documents / ".unpacking-5678" / "replaced-0", noise(1000));
    // This name lacks the leading dot, so the cleanup must leave it.
    writeBytes(documents / "unpacking-1234.part", textBytes("not hidden: not an unpacker's"));

    const auto placed = ZipExtractor::extract(archiveOf(zipBytes({{"Camo_Pack_2.png", noise(300)}})), documents);
    ASSERT_TRUE(placed) << placed.error().message;
    // After one successful install, no hidden .unpacking- item may remain, whether the killed
    // child left it or it was planted.
    for (const auto& [name, bytes] : contentsOf(documents))
        EXPECT_FALSE(name.starts_with(".unpacking-")) << name;
    EXPECT_TRUE(fs::exists(documents / "unpacking-1234.part"));
}

// Each unpacker first clears away what dead ones left: never what a live one is writing.
TEST_F(ZipExtractorTest, UnpackersOfOneFolderTakeTurns)
{
    const auto package = [](const std::string& prefix) {
        std::vector<Member> members;
        for (int i = 0; i < 40; ++i)
            members.push_back({prefix + std::to_string(i) + ".png", noise(5000), true});
        return zipBytes(members);
    };
    const fs::path first = sandbox.path() / "first.zip";
    const fs::path second = sandbox.path() / "second.zip";
    writeBytes(first, package("First_"));
    writeBytes(second, package("Second_"));
    // Atomic because both threads count their failed extracts here.
    std::atomic<int> failures{0};
    const auto unpackRepeatedly = [&](const fs::path& file) {
        for (int round = 0; round < 20; ++round)
            if (!ZipExtractor::extract(file, documents))
                ++failures;
    };
    // Two threads unpack different packages into the same folder 20 times each, so one's startup
    // cleanup keeps meeting the other's work in progress.
    std::thread other(unpackRepeatedly, second);
    unpackRepeatedly(first);
    other.join();
    EXPECT_EQ(failures.load(), 0);
    // 40 files from each package plus the older Camo_Pack_1.png make 81; a stray staging item or a
    // lost file changes the count.
    EXPECT_EQ(contentsOf(documents).size(), 81u);
}

// Killed at any moment of an install, and again at any moment of each recovery,
// the folder ends with the old package or the new one, whole.
TEST_F(ZipExtractorTest, AKillAtAnyMomentOfAnInstallLeavesTheOldPackageOrTheNew)
{
    const std::vector<Member> older = {{"Pack.png", textBytes("old picture")}, {"pack/Inner.png", textBytes("old")}};
    const std::vector<Member> newer = {
        {"Pack.png", noise(3000)},
        {"pack/Inner.png", noise(500)},
        {"Pack_Extra.png", noise(700)},
        {"more/deep/Far.png", noise(900)},
    };
    const fs::path olderFile = sandbox.path() / "older.zip";
    const fs::path newerFile = sandbox.path() / "newer.zip";
    writeZip(olderFile, older);
    writeZip(newerFile, newer);
    const struct {
        const char* what;
        bool olderInstalled;
    } cases[] = {{"a first install", false}, {"an update", true}};
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        // reset rebuilds Documents from nothing with the older file and, for an update, the older
        // package, so every kill starts from the same state.
        const auto reset = [&] {
            fs::remove_all(documents);
            fs::create_directories(documents);
            writeBytes(documents / "Camo_Pack_1.png", textBytes("the older picture"));
            if (example.olderInstalled) {
                ASSERT_TRUE(ZipExtractor::extract(olderFile, documents));
            }
        };
        reset();
        // oldSet and newSet are the only two states a kill followed by recovery may leave.
        const auto oldSet = contentsOf(documents);
        ASSERT_TRUE(ZipExtractor::extract(newerFile, documents));
        const auto newSet = contentsOf(documents);
        int kills = 0;
        // Change numbers rise from 0; the loop ends at the first one for which killedAtChange
        // reports that the install was not killed.
        for (long change = 0;; ++change) {
            reset();
            if (!killedAtChange(change, [&] { ZipExtractor::extract(newerFile, documents); }))
                break;
            ++kills;
            // Recovery is itself killed at change 0, 1, 2 and so on, each on top of the earlier
            // kills, until one recovery runs through; a final recover must then leave a whole
            // package.
            for (long recovering = 0; killedAtChange(recovering, [&] { ZipExtractor::recover(documents); });
                 ++recovering) {
            }
            ZipExtractor::recover(documents);
            const auto contents = contentsOf(documents);
            EXPECT_TRUE(contents == oldSet || contents == newSet) << "killed at change " << change;
        }
        // Each replaced file is set aside and each file moved: every one of those moments was tried.
        EXPECT_GT(kills, int(newer.size() + (example.olderInstalled ? older.size() : 0)));
    }
}
