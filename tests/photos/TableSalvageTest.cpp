#include <fstream>
#include <limits>
#include <map>
#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/Format.h"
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

// A freed leaf's stale cell claims three overflow pages from page 4, whose chain now ends after
// two: page 5 ends a live row's chain of one. The failed chain takes no page from the live row.
TEST(TableSalvageTest, AnOverflowPageIsTakenOnlyByAChainThatChecksOut)
{
    constexpr std::uint32_t kPageSize = 512;
    testsupport::TemporaryDirectory folder;
    CraftedIndex index(kPageSize, 6);
    const std::string stale = CraftedIndex::record({std::monostate(), CraftedIndex::Blob{std::string(3 * kPageSize, 's')}});
    const CraftedIndex::Blob picture{std::string(kPageSize, 'p')};
    const std::string live = CraftedIndex::record({std::monostate(), picture});
    index.tableLeaf(2, {{1, stale, 4}});
    index.tableLeaf(3, {{2, live, 5}});
    index.overflowChain(4, stale);
    index.overflowChain(5, live);
    index.write(folder.path() / "index.sqlite");

    const photos::TableSalvage salvage(folder.path() / "index.sqlite", kPictures);
    const auto rows = salvage.rows("t");
    ASSERT_EQ(rowidsOf(rows), std::vector<std::int64_t>{2});
    EXPECT_EQ(rows[0].blob(1), std::vector<std::uint8_t>(picture.bytes.begin(), picture.bytes.end()));
}

namespace {

void run(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
}

void insertPicture(sqlite3* db, std::int64_t rowid, const std::string& picture)
{
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(id, picture) VALUES(?1, ?2)", -1, &insert, nullptr);
    sqlite3_bind_int64(insert, 1, rowid);
    sqlite3_bind_blob(insert, 2, picture.data(), int(picture.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
}

// Rounds of rows added after the last, some short, most with one or more overflow pages, each
// round followed by runs of rows deleted: their leaves and overflow pages go free, without being
// cleared, and rows added later take some of them. Answers the rows left.
std::map<std::int64_t, std::string> addAndDeleteRows(const std::filesystem::path& file, unsigned history)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    run(db, "PRAGMA secure_delete=OFF; PRAGMA synchronous=OFF; CREATE TABLE t(id INTEGER PRIMARY KEY, picture BLOB)");
    std::minstd_rand random(history);
    std::map<std::int64_t, std::string> live;
    std::int64_t next = 1;
    for (int round = 0; round < 8; ++round) {
        run(db, "BEGIN");
        for (std::uint64_t added = 5 + random() % 40; added > 0; --added, ++next)
            insertPicture(db, next, live[next] = std::string(100 + random() % 9000, char('A' + random() % 26)));
        run(db, "COMMIT");
        for (std::uint64_t runs = random() % 4; runs > 0; --runs) {
            const auto first = 1 + std::int64_t(random() % std::uint64_t(next));
            const auto last = first + std::int64_t(random() % 20);
            run(db, base::format("DELETE FROM t WHERE id BETWEEN %lld AND %lld", (long long)first, (long long)last));
            live.erase(live.lower_bound(first), live.upper_bound(last));
        }
    }
    sqlite3_close(db);
    return live;
}

}  // namespace

// With the schema's page torn, no tree says which leaves are live. The stale cells of freed
// leaves point at pages that live rows took since: none of them costs a live row its pages.
TEST(TableSalvageTest, StaleCellsOfFreedLeavesTakeNoPageFromALiveRow)
{
    for (unsigned history = 1; history <= 40; ++history) {
        SCOPED_TRACE(base::format("history %u", history));
        testsupport::TemporaryDirectory folder;
        const auto file = folder.path() / "index.sqlite";
        const auto live = addAndDeleteRows(file, history);
        std::fstream(file, std::ios::in | std::ios::out | std::ios::binary).write(std::string(4096, '\x5A').data(), 4096);

        const photos::TableSalvage salvage(file, kPictures);
        std::map<std::int64_t, std::string> read;
        for (const auto& row : salvage.rows("t")) {
            const auto bytes = row.blob(1);
            read[row.rowid()] = std::string(bytes.begin(), bytes.end());
        }
        for (const auto& [rowid, picture] : live)
            EXPECT_TRUE(read.contains(rowid) && read.at(rowid) == picture) << "row " << rowid;
    }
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
