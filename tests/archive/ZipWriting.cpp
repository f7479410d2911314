#include "archive/ZipWriting.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include "support/TemporaryDirectory.h"

namespace ziptest {

namespace fs = std::filesystem;

namespace {

constexpr int kMadeOnUnix = 3 << 8 | 20;

}  // namespace

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const Bytes& bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeZip(const fs::path& file, const std::vector<Member>& members)
{
    const zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const Member& member : members) {
        zip_fileinfo info{};
        info.external_fa = member.unixMode << 16;
        const int method = member.stored ? 0 : Z_DEFLATED;
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                          member.stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, 0, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, member.bytes.data(), unsigned(member.bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

Bytes zipBytes(const std::vector<Member>& members)
{
    testsupport::TemporaryDirectory folder;
    writeZip(folder.path() / "made.zip", members);
    return fileBytes(folder.path() / "made.zip");
}

std::size_t offsetOf(const Bytes& bytes, const Bytes& pattern)
{
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(found, bytes.end());
    return std::size_t(found - bytes.begin());
}

void writeLittleEndian(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

std::vector<std::size_t> centralRecords(const Bytes& zip)
{
    const Bytes signature = {'P', 'K', 1, 2};
    std::vector<std::size_t> records;
    for (auto at = zip.begin(); (at = std::search(at, zip.end(), signature.begin(), signature.end())) != zip.end(); ++at)
        records.push_back(std::size_t(at - zip.begin()));
    return records;
}

Bytes eightEntriesOverOneHeader()
{
    const Bytes content = noise(100'000);
    std::vector<Member> members;
    for (char n = '1'; n <= '8'; ++n)
        members.push_back({std::string("Shared_") + n + ".png", content});
    Bytes zip = zipBytes(members);
    for (const std::size_t record : centralRecords(zip))
        writeLittleEndian(zip, record + 42, 0);
    return zip;
}

namespace {

// Entries of zeros each just below the size whose own ratio is checked.
Bytes manySmallBombs()
{
    std::vector<Member> members;
    for (int i = 0; i < 100; ++i)
        members.push_back({"Small_" + std::to_string(i) + ".png", Bytes(60'000, 0)});
    return zipBytes(members);
}

}  // namespace

Bytes claimingPackedBytes(Bytes zip, std::uint32_t claimed)
{
    const std::size_t record = centralRecords(zip).front();
    zip[6] |= 8;
    zip[record + 8] |= 8;
    writeLittleEndian(zip, record + 20, claimed);
    return zip;
}

std::vector<HostileArchive> hostileArchives()
{
    using archive::ErrorCode;
    const Bytes picture = noise(3000);
    const Bytes secondPicture = textBytes("The second entry, stored, whose bytes are damaged afterwards.");
    const Member good{"Camo_Pack_1.png", picture};
    const Bytes whole = zipBytes({good, {"Camo_Pack_2.png", noise(200'000)}});
    Bytes badSecond = zipBytes({good, {"Camo_Pack_2.png", secondPicture, true}});
    badSecond[offsetOf(badSecond, secondPicture) + 5] ^= 0x20;
    return {
        {"parent.zip", zipBytes({good, {"../escaped.png", picture}}), ErrorCode::UnsafeEntry},
        {"nested-parent.zip", zipBytes({good, {"sub/../../escaped.png", picture}}), ErrorCode::UnsafeEntry},
        {"absolute.zip", zipBytes({good, {"/tmp/escaped.png", picture}}), ErrorCode::UnsafeEntry},
        {"backslash.zip", zipBytes({good, {"..\\escaped.png", picture}}), ErrorCode::UnsafeEntry},
        {"drive.zip", zipBytes({good, {"C:escaped.png", picture}}), ErrorCode::UnsafeEntry},
        {"symlink.zip", zipBytes({good, {"link.png", textBytes("/etc/passwd"), true, 0120777}}),
         ErrorCode::UnsafeEntry},
        {"device.zip", zipBytes({good, {"null.png", {}, true, 0020666}}), ErrorCode::UnsafeEntry},
        {"bomb.zip", zipBytes({good, {"bomb.png", Bytes(8 << 20, 0)}}), ErrorCode::Bomb},
        {"shared-bytes.zip", eightEntriesOverOneHeader(), ErrorCode::Bomb},
        {"many-small-bombs.zip", manySmallBombs(), ErrorCode::Bomb},
        {"claiming-the-next-entry.zip",
         claimingPackedBytes(zipBytes({{"bomb.png", Bytes(8 << 20, 0)}, {"next.png", noise(300'000), true}}), 200'000),
         ErrorCode::Bomb},
        {"dot-twice.zip", zipBytes({{"a/x.png", picture}, {"a/./x.png", picture}}), ErrorCode::UnsafeEntry},
        {"slash-twice.zip", zipBytes({{"a/x.png", picture}, {"a//x.png", picture}}), ErrorCode::UnsafeEntry},
        {"leading-dot-twice.zip", zipBytes({{"a/x.png", picture}, {"./a/x.png", picture}}), ErrorCode::UnsafeEntry},
        {"file-and-folder.zip", zipBytes({{"a/x.png", picture}, {"a/x.png/y.png", picture}}), ErrorCode::UnsafeEntry},
        {"folder-then-file.zip", zipBytes({{"a/x.png/y.png", picture}, {"a/x.png", picture}}), ErrorCode::UnsafeEntry},
        {"file-and-folder-entry.zip", zipBytes({{"a/x.png", picture}, {"a/x.png/", {}, true}}),
         ErrorCode::UnsafeEntry},
        {"file-named-as-folder.zip", zipBytes({good, {"y/", picture, true, 0100644}}), ErrorCode::UnsafeEntry},
        {"truncated.zip", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3)),
         ErrorCode::NotAnArchive},
        {"bad-crc-second.zip", badSecond, ErrorCode::Corrupt},
        {"not-a-zip.zip", textBytes("<html><body>Not Found</body></html>"), ErrorCode::NotAnArchive},
        {"empty-file.zip", {}, ErrorCode::NotAnArchive},
        {"only-a-folder.zip", zipBytes({{"Camo/", {}, true}}), ErrorCode::Empty},
    };
}

}  // namespace ziptest
