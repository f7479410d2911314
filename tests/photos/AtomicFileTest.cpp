#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "photos/AtomicFile.h"
#include "photos/LibraryFixture.h"
#include "support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kBytes{'p', 'h', 'o', 't', 'o'};

TEST(AtomicFile, AFailedWriteSaysWhyAndLeavesNothingBehind)
{
    testsupport::TemporaryDirectory dir;
    std::ofstream(dir.path() / "Taken.jpg") << "already here";
    const photos::FileFiller failing = [](int) { return false; };

    struct Case {
        const char* what;
        fs::path target;
        photos::FileFiller fill;
        base::ErrorCode code;
    };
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
    EXPECT_EQ(left, std::vector<std::string>{"Taken.jpg"});
}

TEST(AtomicFile, AMoveNeverReplacesAFile)
{
    testsupport::TemporaryDirectory dir;
    ASSERT_TRUE(photos::createFileAtomically(dir.path() / "A.jpg", photos::fillWithBytes(kBytes)));
    ASSERT_TRUE(photos::createFileAtomically(dir.path() / "B.jpg", photos::fillWithBytes(kBytes)));
    const auto moved = photos::moveWithoutReplacing(dir.path() / "A.jpg", dir.path() / "B.jpg");
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().code, base::ErrorCode::Refused) << moved.error().message;
    EXPECT_TRUE(fs::exists(dir.path() / "A.jpg"));
    const auto missing = photos::moveWithoutReplacing(dir.path() / "Gone.jpg", dir.path() / "C.jpg");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, base::ErrorCode::NotFound) << missing.error().message;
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
        EXPECT_EQ(photostest::permissionsOf(file), 0666 & ~mask);
    }
}

}  // namespace
