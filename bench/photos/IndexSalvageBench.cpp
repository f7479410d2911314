// Reading the rows back from a damaged photo library index: a crafted index of
// 16 MB whose 2,000 leaves all claim one overflow chain of 2,000 pages, and an
// index of 100 MB of previews with its header gone; against SQLite reading every
// row of a sound index of the same size in the same run.

#include <cstring>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "photos/CraftedIndex.h"
#include "photos/TableSalvage.h"
#include "support/BenchSupport.h"
#include "support/CollectingReporter.h"
#include "support/Workspace.h"

namespace {

using Column = photos::SalvagedRow::Column;

constexpr std::uint32_t kPageSize = 4096;
constexpr std::uint32_t kSharingLeaves = 2000;
constexpr std::size_t kPreviewSize = 64 * 1024;
// As many previews as make each input's size.
constexpr int kPreviews[] = {250, 1600};
constexpr int kRepetitions = 5;

enum Input { Crafted, Headless };

bench::Workspace& workspace()
{
    static bench::Workspace folder("kadrix-salvage");
    return folder;
}

void makeCrafted(const std::filesystem::path& file)
{
    // The blob is kSharingLeaves × (kPageSize − 4) = 2,000 × 4,092 = 8,184,000 bytes, so the
    // record spills onto an overflow chain of about 2,000 pages, since each SQLite overflow page
    // gives 4 bytes to its next-page pointer.
    const photostest::CraftedIndex::Blob picture{std::string(kSharingLeaves * (kPageSize - 4), 'q')};
    const std::string record = photostest::CraftedIndex::record({std::monostate(), picture});
    // Page 1 stays for the header and schema, and leaves take pages 2 to 2,001, so the chain
    // starts at 2,002; the page count 2,002 + 2,000 + 1 = 4,003 pages of 4,096 bytes gives the 16
    // MB input.
    const std::uint32_t chainStart = kSharingLeaves + 2;
    photostest::CraftedIndex index(kPageSize, chainStart + kSharingLeaves + 1);
    for (std::uint32_t leaf = 0; leaf < kSharingLeaves; ++leaf)
        index.tableLeaf(leaf + 2, {{std::int64_t(leaf) + 1, record, chainStart}});
    // The chain is written once; the leaves only point at it.
    index.overflowChain(chainStart, record);
    index.write(file);
}

void run(sqlite3* db, const char* sql)
{
    // A failing statement throws with the connection's own error text, so building an input stops
    // at the first error instead of leaving a half-made file.
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void makeSound(const std::filesystem::path& file, int previews)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The page size is set before the table exists so that it applies to the new file; BEGIN keeps
    // all inserts in one transaction, which ends with the COMMIT below.
    run(db, "PRAGMA page_size=4096; CREATE TABLE picture_previews(id INTEGER PRIMARY KEY, picture BLOB); BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO picture_previews(picture) VALUES(?)", -1, &insert, nullptr);
    std::string preview(kPreviewSize, '\0');
    for (int i = 0; i < previews; ++i) {
        // Each preview is filled with the byte i (its low 8 bits), so neighbouring previews
        // differ; SQLITE_STATIC is enough because the buffer outlives each step.
        std::memset(preview.data(), i, preview.size());
        sqlite3_bind_blob(insert, 1, preview.data(), int(preview.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    run(db, "COMMIT");
    sqlite3_close(db);
}

// Crafted (0) makes 250 previews of 64 KiB, about 16 MB; Headless (1) makes 1,600, about 100 MB,
// matching each damaged input's size.
const std::filesystem::path& sound(Input size)
{
    return workspace().made("sound" + std::to_string(int(size)) + ".sqlite",
                            [size](const std::filesystem::path& file) { makeSound(file, kPreviews[size]); });
}

const std::filesystem::path& input(Input which)
{
    if (which == Crafted)
        return workspace().made("crafted.sqlite", makeCrafted);
    return workspace().made("headless.sqlite", [](const std::filesystem::path& file) {
        // The headless input is the 1,600-preview sound index with its first 100 bytes, SQLite's
        // database header, overwritten by zeros.
        std::filesystem::copy_file(sound(Headless), file);
        std::fstream(file, std::ios::in | std::ios::out | std::ios::binary).write(std::string(100, '\0').data(), 100);
    });
}

void kadrixSalvage(benchmark::State& state)
{
    const auto& file = input(Input(state.range(0)));
    for (auto _ : state) {
        // The salvage is built inside the loop, so each iteration parses the whole file, not only
        // the row lookup.
        const photos::TableSalvage salvage(file, {{"picture_previews", {Column::Key, Column::Blob}}});
        benchmark::DoNotOptimize(salvage.rows("picture_previews").size());
    }
    // Bytes are iterations × file size, so the report gives the salvage's throughput over the
    // damaged file.
    state.SetBytesProcessed(std::int64_t(state.iterations() * std::filesystem::file_size(file)));
}

void sqliteReads(benchmark::State& state)
{
    const auto& file = sound(Input(state.range(0)));
    // max() compares every preview whole, which reads all of its pages; length() would read none of them.
    const char* sql = "SELECT length(max(picture)) FROM picture_previews";
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Opening and closing inside the loop puts SQLite's open cost in each iteration, as the
        // salvage's construction is in its own.
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
}

void repeated(benchmark::internal::Benchmark* family)
{
    // Argument 0 is Crafted and 1 is Headless, so the rows below pair kadrixSalvage/N with
    // sqliteReads/N over inputs of one size.
    family->Arg(Crafted)->Arg(Headless)->Unit(benchmark::kMillisecond)->UseRealTime();
    bench::reportMedianOf(family, kRepetitions);
}

BENCHMARK(kadrixSalvage)->Apply(repeated);
BENCHMARK(sqliteReads)->Apply(repeated);

void printComparison(const bench::CollectingReporter& reporter)
{
    // Each row sets one kadrixSalvage run beside the sqliteReads run of the same argument.
    bench::Comparison table{"Rows read back from a damaged index", {"sqlite"}, {}};
    table.rows.push_back({"16 MB, 2000 leaves on one overflow chain", "kadrixSalvage/0", "", {{"sqliteReads/0", "", true}}});
    table.rows.push_back({"100 MB of previews, header gone", "kadrixSalvage/1", "", {{"sqliteReads/1", "", true}}});
    bench::printComparison(table, reporter);
}

}  // namespace

int main(int argc, char** argv)
{
    // bench::run runs the registered benchmarks, then hands their results to printComparison.
    return bench::run(argc, argv, printComparison);
}
