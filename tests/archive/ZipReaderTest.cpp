/*
 * Tests ZipReader on archives written by the ziptest helpers into a temporary folder: open lists
 * the entries, read returns one entry's bytes by its name, and each failure carries an ErrorCode
 * and a message naming the file or entry. Some archives are damaged byte by byte after writing, so
 * the checks split between what open refuses from the central directory and what only read finds
 * when it reaches an entry's data.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ZipReader.h"
#include "archive/ZipWriting.h"
#include "support/TemporaryDirectory.h"

using archive::ErrorCode;
using archive::ZipLimits;
using archive::ZipReader;

namespace {

namespace fs = std::filesystem;
using namespace ziptest;

// The first entry's record in the archive's central directory.
std::size_t centralRecord(const Bytes& zip)
{
    // Tests use this offset as the base for field offsets inside the first entry's central
    // directory record.
    return offsetOf(zip, {'P', 'K', 1, 2});
}

class ZipReaderTest : public testing::Test {
protected:
    fs::path zipOf(const std::vector<Member>& members)
    {
        // Each call writes test.zip again in the same folder, replacing the previous call's
        // archive.
        const fs::path file = folder_.path() / "test.zip";
        writeZip(file, members);
        return file;
    }

    testsupport::TemporaryDirectory folder_;
};

}  // namespace

TEST_F(ZipReaderTest, ListsTheEntriesInOrderAndReadsEachBackWhole)
{
    const std::vector<Member> members = {
        {"hello.txt", textBytes("Hello, archive"), false},
        {"photos/", {}, true},
        {"photos/noise.png", noise(70'000), true},
        {"empty", {}, false},
        {"large.txt", Bytes(3 << 20, 'k'), false},  // read in several pieces
    };
    // open yields a pointer to the reader inside its result, hence (*reader)-> below.
    auto reader = ZipReader::open(zipOf(members));
    ASSERT_TRUE(reader) << reader.error().message;
    const auto& entries = (*reader)->entries();
    ASSERT_EQ(entries.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(entries[i].name, members[i].name);
        // The folder entry and the empty file both report size zero; the 3 << 20 = 3,145,728-byte
        // entry must match byte for byte.
        EXPECT_EQ(entries[i].size, members[i].bytes.size());
        const auto bytes = (*reader)->read(members[i].name);
        ASSERT_TRUE(bytes) << bytes.error().message;
        EXPECT_EQ(*bytes, members[i].bytes) << members[i].name;
    }
}

TEST_F(ZipReaderTest, AFileThatIsNoArchiveSaysWhich)
{
    const fs::path good = zipOf({{"a.txt", textBytes("some text"), false}});
    const Bytes zip = fileBytes(good);
    const struct {
        const char* name;
        Bytes bytes;
        ErrorCode code;
    } cases[] = {
        {"text.zip", textBytes("<html>Not found</html>"), ErrorCode::NotAnArchive},
        {"empty.zip", {}, ErrorCode::NotAnArchive},
        {"cut.zip", Bytes(zip.begin(), zip.begin() + std::ptrdiff_t(zip.size() / 2)), ErrorCode::NotAnArchive},
    };
    // Plain text, zero bytes and the first half of a valid archive are all NotAnArchive; the half
    // loses the central directory, which a ZIP keeps at its end.
    for (const auto& example : cases) {
        const fs::path file = folder_.path() / example.name;
        writeBytes(file, example.bytes);
        const auto reader = ZipReader::open(file);
        ASSERT_FALSE(reader) << example.name;
        EXPECT_EQ(reader.error().code, example.code) << example.name;
        // The message must name the file: text.zip, empty.zip or cut.zip.
        EXPECT_NE(reader.error().message.find(example.name), std::string::npos) << reader.error().message;
    }
    // A path that does not exist and the folder itself, which is no file, both report FileMissing.
    for (const fs::path& missing : {folder_.path() / "missing.zip", folder_.path()}) {
        const auto reader = ZipReader::open(missing);
        ASSERT_FALSE(reader) << missing;
        EXPECT_EQ(reader.error().code, ErrorCode::FileMissing) << missing;
    }
}

TEST_F(ZipReaderTest, AnEntryIsFoundOnlyByItsExactName)
{
    auto reader = ZipReader::open(zipOf({{"Camo_Pack_1.png", noise(10), false}}));
    ASSERT_TRUE(reader);
    // Wrong case, a missing extension, a leading slash and the empty name all miss: the lookup
    // neither folds case nor trims.
    for (const char* name : {"camo_pack_1.png", "Camo_Pack_1", "/Camo_Pack_1.png", ""}) {
        const auto bytes = (*reader)->read(name);
        ASSERT_FALSE(bytes) << name;
        EXPECT_EQ(bytes.error().code, ErrorCode::NoSuchEntry);
        // The message quotes the requested name, so the empty name shows as two quotes.
        EXPECT_NE(bytes.error().message.find("\"" + std::string(name) + "\""), std::string::npos);
    }
    EXPECT_TRUE((*reader)->read("Camo_Pack_1.png"));
}

TEST_F(ZipReaderTest, LimitsAreCheckedBeforeAnythingIsUnpacked)
{
    const fs::path file = zipOf({{"a", noise(1000), false}, {"b", noise(1001), false}, {"c", noise(1), true}});
    // Three entries against a maximum of two fail at open, before any entry is read.
    const auto crowded = ZipReader::open(file, {.maximumEntries = 2});
    ASSERT_FALSE(crowded);
    EXPECT_EQ(crowded.error().code, ErrorCode::TooManyEntries);

    // With a size limit of 1000, b at 1001 bytes is refused on read while a at exactly 1000 is
    // read, so a size equal to the limit passes.
    auto reader = ZipReader::open(file, {.maximumEntries = 3, .maximumEntrySize = 1000});
    ASSERT_TRUE(reader);
    const auto large = (*reader)->read("b");
    ASSERT_FALSE(large);
    EXPECT_EQ(large.error().code, ErrorCode::EntryTooLarge);
    EXPECT_EQ((*reader)->read("a")->size(), 1000u);
}

// A stored entry whose bytes or directory record are damaged afterwards.
TEST_F(ZipReaderTest, ADamagedEntryIsRefusedWithItsCause)
{
    const Bytes content = textBytes("The five boxing wizards jump quickly over the lazy dog.");
    const struct {
        const char* damage;
        std::function<void(Bytes&)> apply;
        ErrorCode code;
    } cases[] = {
        {"a changed byte", [&](Bytes& zip) { zip[offsetOf(zip, content) + 7] ^= 0x20; }, ErrorCode::Corrupt},
        {"the encrypted flag", [](Bytes& zip) { zip[centralRecord(zip) + 8] |= 1; }, ErrorCode::Unsupported},
        {"an unknown method", [](Bytes& zip) { zip[centralRecord(zip) + 10] = 99; }, ErrorCode::Unsupported},
        {"a larger declared size", [](Bytes& zip) { zip[centralRecord(zip) + 24] += 10; }, ErrorCode::Corrupt},
    };
    // The first case flips one bit in the eighth content byte so the data no longer matches what
    // the archive recorded; the others patch the first central record at ZIP offsets 8 (flag bits,
    // bit 0 meaning encrypted), 10 (compression method) and 24 (uncompressed size, raised by 10 in
    // its low byte).
    for (const auto& example : cases) {
        const fs::path file = zipOf({{"note.txt", content, true}});
        Bytes zip = fileBytes(file);
        example.apply(zip);
        writeBytes(file, zip);
        auto reader = ZipReader::open(file);
        // Each damage still lets open succeed; the fault must surface from read, with the entry's
        // name in the message.
        ASSERT_TRUE(reader) << example.damage << ": " << reader.error().message;
        const auto bytes = (*reader)->read("note.txt");
        ASSERT_FALSE(bytes) << example.damage;
        EXPECT_EQ(bytes.error().code, example.code) << example.damage << ": " << bytes.error().message;
        EXPECT_NE(bytes.error().message.find("note.txt"), std::string::npos) << bytes.error().message;
    }
}

// Unix makers store the type above the permissions; many store permissions alone.
TEST_F(ZipReaderTest, TheKindComesFromTheTypeBitsOrElseTheName)
{
    const struct {
        const char* name;
        unsigned long unixMode;
        archive::EntryKind kind;
    } cases[] = {
        {"plain.png", 0100644, archive::EntryKind::File},
        {"permissions-only.png", 0644, archive::EntryKind::File},
        {"executable-only", 0755, archive::EntryKind::File},
        {"folder/", 040755, archive::EntryKind::Folder},
        {"permissions-only-folder/", 0755, archive::EntryKind::Folder},
        {"no-mode.png", 0, archive::EntryKind::File},
        {"link.png", 0120777, archive::EntryKind::Link},
        {"device", 0020666, archive::EntryKind::Special},
        {"pipe", 0010644, archive::EntryKind::Special},
    };
    std::vector<Member> members;
    // Each case becomes an empty entry with its Unix mode: 0100644, 040755, 0120777, 0020666 and
    // 0010644 carry regular, folder, link, character device and FIFO type bits, while 0644, 0755
    // and 0 carry none, so only a trailing slash makes a folder.
    for (const auto& example : cases)
        members.push_back({example.name, {}, true, example.unixMode});
    auto reader = ZipReader::open(zipOf(members));
    ASSERT_TRUE(reader) << reader.error().message;
    const auto& entries = (*reader)->entries();
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].kind, cases[i].kind) << cases[i].name;
}

// The packed bytes a directory claims for an entry must be the entry's own and
// lie in the file: a ratio over them is a ratio over what was downloaded.
TEST_F(ZipReaderTest, EntriesWhosePackedBytesAreNotTheirOwnAreRefused)
{
    // single holds 1 << 20 zero bytes under one name; the third case claims four times its length
    // in packed bytes.
    const Bytes single = zipBytes({{"Claim.png", Bytes(1 << 20, 0)}});
    const struct {
        const char* what;
        Bytes zip;
        ErrorCode code;
        const char* message;
    } cases[] = {
        {"eight entries over one header", eightEntriesOverOneHeader(), ErrorCode::Bomb, "shares its data with"},
        {"a claim over the next entry",
         claimingPackedBytes(zipBytes({{"Claim.png", Bytes(1 << 20, 0)}, {"Next.png", noise(50'000), true}}), 30'000),
         ErrorCode::Bomb, "\"Next.png\" shares its data with \"Claim.png\""},
        {"a claim past the end", claimingPackedBytes(single, std::uint32_t(single.size() * 4)), ErrorCode::Corrupt,
         "\"Claim.png\" reaches past the archive's end"},
    };
    // Every case is refused at open: overlapping packed ranges are Bomb with both names in the
    // message, and a range past the file's end is Corrupt.
    for (const auto& example : cases) {
        const fs::path file = folder_.path() / "claims.zip";
        writeBytes(file, example.zip);
        const auto reader = ZipReader::open(file);
        ASSERT_FALSE(reader) << example.what;
        EXPECT_EQ(reader.error().code, example.code) << example.what;
        EXPECT_NE(reader.error().message.find(example.message), std::string::npos) << reader.error().message;
    }
}
