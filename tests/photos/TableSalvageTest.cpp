#include <limits>

#include <gtest/gtest.h>

#include "photos/CraftedIndex.h"
#include "photos/TableSalvage.h"
#include "support/TemporaryDirectory.h"

namespace {

using photostest::CraftedIndex;
using Column = photos::SalvagedRow::Column;

const std::vector<photos::TableSalvage::Table> kPictures = {{"t", {Column::Key, Column::Blob}}};

std::vector<std::int64_t> rowidsOf(const std::vector<photos::SalvagedRow>& rows)
{
    std::vector<std::int64_t> rowids;
    for (const auto& row : rows)
        rowids.push_back(row.rowid());
    return rowids;
}

std::vector<CraftedIndex::Row> smallRows(std::int64_t first, std::int64_t last)
{
    std::vector<CraftedIndex::Row> rows;
    for (std::int64_t rowid = first; rowid <= last; ++rowid)
        rows.push_back({rowid, CraftedIndex::record({std::monostate(), CraftedIndex::Blob{std::string(20, 'p')}})});
    return rows;
}

}  // namespace

// Leaves a tree cannot take, because its keys say no rowid of theirs can lie
// under it or because they sit in each other's place, are read as pages outside it.
TEST(TableSalvageTest, EveryLeafThatHoldsTogetherIsReadWhereverTheTreePutsIt)
{
    constexpr std::int64_t kLastRowid = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* what;
        std::int64_t key;  // of the root's first child, page 3; the rightmost is page 4
        std::pair<int, int> onPage3, onPage4;
    } cases[] = {
        {"a sound tree", 3, {1, 3}, {4, 6}},
        {"a key no rowid can follow", kLastRowid, {1, 3}, {4, 6}},
        {"two leaves swapped", 3, {4, 6}, {1, 3}},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        testsupport::TemporaryDirectory folder;
        CraftedIndex index(512, 4);
        index.nameTables({{"t", 2}});
        index.tableInterior(2, {{3, example.key}}, 4);
        index.tableLeaf(3, smallRows(example.onPage3.first, example.onPage3.second));
        index.tableLeaf(4, smallRows(example.onPage4.first, example.onPage4.second));
        index.write(folder.path() / "index.sqlite");

        const photos::TableSalvage salvage(folder.path() / "index.sqlite", kPictures);
        EXPECT_EQ(rowidsOf(salvage.rows("t")), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(salvage.lost(), std::vector<std::string>());
    }
}

// Every leaf's record claims the same long chain of overflow pages: one record
// has it, and each page is read a bounded number of times, not once per leaf.
TEST(TableSalvageTest, LeavesSharingOneOverflowChainCostOneReadingOfIt)
{
    constexpr std::uint32_t kPageSize = 512;
    constexpr std::uint32_t kLeaves = 400;
    // Each page is read once at every page size tried, and a few times more at the one kept.
    constexpr std::uint64_t kReadsOfEachPage = 16;
    const CraftedIndex::Blob picture{std::string(300 * (kPageSize - 4), 'q')};
    const std::string record = CraftedIndex::record({std::monostate(), picture});
    CraftedIndex sizes(kPageSize, 1);
    const auto chainPages = std::uint32_t((record.size() - sizes.localSize(record.size()) + kPageSize - 5) / (kPageSize - 4));
    const std::uint32_t chainStart = kLeaves + 2;

    testsupport::TemporaryDirectory folder;
    CraftedIndex index(kPageSize, chainStart + chainPages - 1);
    for (std::uint32_t leaf = 0; leaf < kLeaves; ++leaf)
        index.tableLeaf(leaf + 2, {{std::int64_t(leaf) + 1, record, chainStart}});
    index.overflowChain(chainStart, record);
    const auto file = folder.path() / "index.sqlite";
    index.write(file);

    const photos::TableSalvage salvage(file, kPictures);
    const auto rows = salvage.rows("t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rowid(), 1);
    EXPECT_EQ(rows[0].blob(1), std::vector<std::uint8_t>(picture.bytes.begin(), picture.bytes.end()));
    EXPECT_LE(salvage.bytesRead(), kReadsOfEachPage * std::filesystem::file_size(file));
}

// A cell may claim any record size, up to the largest a varint holds: the record is lost, not the salvage.
TEST(TableSalvageTest, ACellClaimingTheLargestRecordSizeIsOneRowLost)
{
    testsupport::TemporaryDirectory folder;
    CraftedIndex index(512, 3);
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    auto rows = smallRows(1, 2);
    rows.push_back({3, std::string(index.localSize(kLargest), 'x'), 3, kLargest});
    index.nameTables({{"t", 2}});
    index.tableLeaf(2, rows);
    index.write(folder.path() / "index.sqlite");

    const photos::TableSalvage salvage(folder.path() / "index.sqlite", kPictures);
    EXPECT_EQ(rowidsOf(salvage.rows("t")), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(salvage.lost(), std::vector<std::string>{"t row 3"});
}
