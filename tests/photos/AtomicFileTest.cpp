/*
 * Tests the atomic file helpers. A failed create must report a fitting error code and leave no
 * file behind. A move must never replace an existing file. Placing under a free name must step
 * past a name another program takes in between. A new file's permissions must be those the umask
 * leaves from 0666.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "photos/AtomicFile.h"
#include "photos/LibraryFixture.h"
#include "support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

// Five bytes, so a file filled with them has size 5.
const std::vector<std::uint8_t> kBytes{'p', 'h', 'o', 't', 'o'};

TEST(AtomicFile, AFailedWriteSaysWhyAndLeavesNothingBehind)
{
    testsupport::TemporaryDirectory dir;
    std::ofstream(dir.path() / "Taken.jpg") << "already here";
    // A filler returning false stands for a failed write of contents.
    const photos::FileFiller failing = [](int) { return false; };

    struct Case {
        const char* what;
        fs::path target;
        photos::FileFiller fill;
        base::ErrorCode code;
    };
    // Each failure maps to its own code: an existing target is Refused, a missing folder or a
    // missing source file is NotFound, and a failing filler is Io.
    const Case cases[] = {
        {"a file in the way", dir.path() / "Taken.jpg", photos::fillWithBytes(kBytes), base::ErrorCode::Refused},
        {"no such folder", dir.path() / "Missing" / "New.jpg", photos::fillWithBytes(kBytes),
         base::ErrorCode::NotFound},
        {"contents from a file that is gone", dir.path() / "New.jpg",
         photos::fillWithFileContents(dir.path() / "Gone.jpg"), base::ErrorCode::NotFound},
        {"a filler that fails", dir.path() / "Other.jpg", failing, base::ErrorCode::Io},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto written = photos::createFileAtomically(c.target, c.fill);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().code, c.code) << written.error().message;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    // Only the file created before the loop is left, so no failed create left a new or temporary
    // file in the folder.
    EXPECT_EQ(left, std::vector<std::string>{"Taken.jpg"});
}

TEST(AtomicFile, AMoveNeverReplacesAFile)
{
    testsupport::TemporaryDirectory dir;
    ASSERT_TRUE(photos::createFileAtomically(dir.path() / "A.jpg", photos::fillWithBytes(kBytes)));
    ASSERT_TRUE(photos::createFileAtomically(dir.path() / "B.jpg", photos::fillWithBytes(kBytes)));
    // B.jpg exists, so the move is refused and A.jpg stays where it was.
    const auto moved = photos::moveWithoutReplacing(dir.path() / "A.jpg", dir.path() / "B.jpg");
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().code, base::ErrorCode::Refused) << moved.error().message;
    EXPECT_TRUE(fs::exists(dir.path() / "A.jpg"));
    const auto missing = photos::moveWithoutReplacing(dir.path() / "Gone.jpg", dir.path() / "C.jpg");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, base::ErrorCode::NotFound) << missing.error().message;
}

// Another program may take the name between the choice and the placing: the
// file takes the next name, and the other program's file stays as it was.
TEST(AtomicFile, ANameTakenJustBeforePlacingGivesWayToTheNext)
{
    testsupport::TemporaryDirectory dir;
    const fs::path folder = dir.path() / "Pictures";
    fs::create_directories(folder);
    std::ofstream(dir.path() / "Moving.jpg") << "photo";
    // Attempts count from 1, so the names tried are IMG_1.jpg, then IMG_2.jpg and so on.
    const photos::NameChoice names = [](int attempt) { return "IMG_" + std::to_string(attempt) + ".jpg"; };
    struct Case {
        const char* what;
        std::function<base::Result<std::string>(const photos::NameClaim&)> place;
    };
    const Case cases[] = {
        {"a new file",
         [&](const photos::NameClaim& claim) {
             return photos::createFileUnderFreeName(folder, names, claim, photos::fillWithBytes(kBytes));
         }},
        {"a move",
         [&](const photos::NameClaim& claim) {
             return photos::moveUnderFreeName(dir.path() / "Moving.jpg", folder, names, claim);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so the first case's files cannot take names from
        // the second.
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::vector<std::string> claimed;
        // The claim callback writes a file under the first name it is offered, as another program
        // might, and accepts every name. The placing must then find IMG_1.jpg taken and go on to
        // IMG_2.jpg.
        const auto placed = c.place([&](const std::string& name) {
            if (claimed.empty())
                std::ofstream(folder / name) << "another program's";
            claimed.push_back(name);
            return true;
        });
        ASSERT_TRUE(placed) << placed.error().message;
        EXPECT_EQ(*placed, "IMG_2.jpg");
        EXPECT_EQ(claimed, (std::vector<std::string>{"IMG_1.jpg", "IMG_2.jpg"}));
        std::ifstream other(folder / "IMG_1.jpg");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "another program's");
        // Both sources hold five bytes: kBytes for the new file, and "photo" for the moved one.
        EXPECT_EQ(fs::file_size(folder / "IMG_2.jpg"), 5u);
        // Only the other program's file and the placed one are in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
}

// The library is the user's Pictures folder: its files are readable as any program's there.
TEST(AtomicFile, ANewFileGetsThePermissionsTheUmaskLeaves)
{
    testsupport::TemporaryDirectory dir;
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const photostest::ScopedUmask umask(mask);
        const auto file = dir.path() / ("New" + std::to_string(mask) + ".jpg");
        ASSERT_TRUE(photos::createFileAtomically(file, photos::fillWithBytes(kBytes)));
        // For example, a mask of 022 gives 0666 & ~022 = 0644.
        EXPECT_EQ(photostest::permissionsOf(file), 0666 & ~mask);
    }
}

}  // namespace
