#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ZipExtractor.h"
#include "archive/ZipWriting.h"
#include "support/TemporaryDirectory.h"

using archive::ErrorCode;
using archive::ZipExtractor;

namespace {

namespace fs = std::filesystem;
using namespace ziptest;

// Every file under a folder with its bytes, links as their targets.
std::map<std::string, Bytes> contentsOf(const fs::path& folder)
{
    std::map<std::string, Bytes> contents;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const std::string name = item.path().lexically_relative(folder).string();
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
        writeBytes(documents / "Camo_Pack_1.png", textBytes("the older picture"));
    }

    fs::path archiveOf(const Bytes& bytes)
    {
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
    EXPECT_TRUE(contents == expected);
}

TEST_F(ZipExtractorTest, HostileArchivesWriteNothingAnywhere)
{
    fs::create_directory_symlink(outside, documents / "linked");
    auto cases = hostileArchives();
    cases.push_back({"through-a-link.zip", zipBytes({{"linked/escaped.png", noise(10)}}), ErrorCode::UnsafeEntry});
    for (const auto& example : cases) {
        const fs::path file = archiveOf(example.bytes);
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
    const auto large = ZipExtractor::extract(file, documents, {.maximumTotalSize = 60'000});
    ASSERT_FALSE(large);
    EXPECT_EQ(large.error().code, ErrorCode::TooLarge);
    const auto crowded = ZipExtractor::extract(file, documents, {.reader = {.maximumEntries = 1}});
    ASSERT_FALSE(crowded);
    EXPECT_EQ(crowded.error().code, ErrorCode::TooManyEntries);
    EXPECT_TRUE(contentsOf(sandbox.path()) == before);
}

// A file that cannot be put in place leaves none of the archive's files behind.
TEST_F(ZipExtractorTest, AFileThatCannotBePutInPlaceFailsTheWhole)
{
    fs::create_directories(documents / "Blocked.png" / "inside");
    const fs::path file = archiveOf(zipBytes({{"Blocked.png", noise(100)}, {"Free.png", noise(100)}}));
    const auto before = contentsOf(sandbox.path());
    const auto placed = ZipExtractor::extract(file, documents);
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error().code, ErrorCode::WriteFailed);
    EXPECT_NE(placed.error().message.find("Blocked.png"), std::string::npos);
    EXPECT_TRUE(contentsOf(sandbox.path()) == before);
}
