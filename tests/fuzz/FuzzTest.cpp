// Random mutations of small corpora through the readers of outside input. Each
// target runs a fixed number of seeded iterations: any crash, hang or sanitizer
// report fails the suite, and so does a broken property of what was read.

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/Log.h"
#include "coreimage/StoredEdits.h"
#include "foundation/PropertyList.h"
#include "fuzz/Mutator.h"
#include "gpu/ToneCurves.h"
#include "graphics/EncodedImageChecks.h"
#include "graphics/ImageCodec.h"
#include "photos/Index.h"
#include "support/TemporaryDirectory.h"

namespace {

// The one seed for every target's mutator, so an iteration number in a failure message gives the
// same input when the suite runs again.
constexpr std::uint32_t kSeed = 20150601;

// Reads the named subfolder of the corpus folder given to the build as KADRIX_FUZZ_CORPUS, and
// starts its mutator from the shared seed.
fuzz::Mutator corpus(const char* name)
{
    return fuzz::Mutator(std::filesystem::path(KADRIX_FUZZ_CORPUS) / name, kSeed);
}

// Copies the bytes one for one into a string for the readers that take text; zero bytes stay in it
// and do not end it.
std::string text(const fuzz::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Truncates the file first, so a mutation shorter than the file already there leaves no tail of it
// behind.
void writeBytes(const std::filesystem::path& file, const fuzz::Bytes& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An index as the library writes it: assets over more than one page, edits, an
// album with members and previews longer than a page.
void writeIndex(const std::filesystem::path& file)
{
    auto index = photos::Index::open(file).value();
    photos::AlbumRecord album{0, "ALBUM", "Trip", photos::AlbumKind::Shared, 1.5};
    index->insertAlbum(album);
    std::vector<photos::Index::Preview> previews;
    // 150 assets give the assets table enough rows to fill more than one leaf page, which the
    // damage test needs.
    for (int i = 0; i < 150; ++i) {
        photos::AssetRecord record;
        record.uuid = "UUID-" + std::to_string(i);
        record.path = "Photo" + std::to_string(i) + ".jpg";
        record.mediaType = photos::MediaType::Image;
        record.creationDate = 1000.25 + i;
        // Only every seventh asset (i = 0, 7, 14, …) carries edits; the rest store empty
        // adjustment data.
        record.adjustmentData = i % 7 ? "" : "<edits/>";
        index->insertAsset(record, false);
        // Every third asset joins the album, which makes 50 members.
        if (i % 3 == 0)
            index->addMember(album.id, record.id);
        // Every tenth asset gets a 5000-byte preview filled with its own index as the byte, which
        // makes 15 previews.
        if (i % 10 == 0)
            previews.push_back({record, std::vector<std::uint8_t>(5000, std::uint8_t(i))});
    }
    // The previews are stored together in one call, after every asset has been inserted.
    index->storePreviews(previews);
}

// The assets of an index by the leaf page that holds them, as SQLite reads them: its leaves
// in the tree's order hold the rows in rowid order.
struct AssetLeaves {
    std::int64_t pageSize = 0;
    // Keyed by leaf page number. Each entry holds the (uuid, path) pairs of the rows on that leaf,
    // in id order.
    std::map<std::int64_t, std::vector<std::pair<std::string, std::string>>> uuidsAndPaths;
};

// Reads the file through SQLite directly, without the index code. It lists the assets table's leaf
// pages in tree order with their cell counts from the dbstat table. It then deals the rows out in
// id order, filling each leaf up to its count before moving on. For example, leaves of 40 and 35
// cells take rows 1–40 and 41–75. This assumes id order is the rowid order the leaves hold.
AssetLeaves assetLeaves(const std::filesystem::path& file)
{
    AssetLeaves leaves;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Runs one query and passes each result row to the callback. The statement is finalized after
    // the last row.
    const auto rows = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& each) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(statement) == SQLITE_ROW)
            each(statement);
        sqlite3_finalize(statement);
    };
    const auto text = [](sqlite3_stmt* statement, int column) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    };
    rows("PRAGMA page_size", [&](sqlite3_stmt* statement) { leaves.pageSize = sqlite3_column_int64(statement, 0); });
    std::vector<std::pair<std::int64_t, int>> cellsByLeaf;
    // Sorting dbstat rows by path gives the pages in b-tree traversal order, so the leaves come
    // left to right.
    rows("SELECT pageno, ncell FROM dbstat WHERE name = 'assets' AND pagetype = 'leaf' ORDER BY path",
         [&](sqlite3_stmt* statement) {
             cellsByLeaf.emplace_back(sqlite3_column_int64(statement, 0), sqlite3_column_int(statement, 1));
         });
    auto leaf = cellsByLeaf.begin();
    rows("SELECT uuid, path FROM assets ORDER BY id", [&](sqlite3_stmt* statement) {
        // Moves past leaves already filled to their cell count, including any leaf with zero
        // cells. The map's operator[] creates an empty entry for a leaf the first time it is
        // checked.
        while (leaf != cellsByLeaf.end() && int(leaves.uuidsAndPaths[leaf->first].size()) == leaf->second)
            ++leaf;
        // Rows beyond the total cell count of all leaves are dropped, not assigned to any page.
        if (leaf != cellsByLeaf.end())
            leaves.uuidsAndPaths[leaf->first].emplace_back(text(statement, 0), text(statement, 1));
    });
    sqlite3_close(db);
    return leaves;
}

// Pages are numbered from 1. With 4096-byte pages, page 3 covers bytes 8192 up to 12288. The page
// counts as whole only if the damaged file reaches that far and holds exactly the seed's bytes
// there. An insertion earlier in the file shifts these bytes, so the page is no longer whole.
bool pageIsWhole(const fuzz::Bytes& damaged, const fuzz::Bytes& seed, std::int64_t page, std::int64_t pageSize)
{
    const auto from = std::size_t((page - 1) * pageSize), to = std::size_t(page * pageSize);
    return damaged.size() >= to && std::equal(seed.begin() + long(from), seed.begin() + long(to), damaged.begin() + long(from));
}

}  // namespace

// Every seed must read strictly. The recovering reader still runs on each refused mutation, so it
// is exercised for crashes, but its result is compared only where the strict reader succeeds.
// There it must match exactly and skip nothing.
TEST(Fuzz, PropertyListsReadBackAsWrittenAndRecoveringNeverLosesWhatStrictReads)
{
    auto mutator = corpus("plist");
    for (const auto& seed : mutator.seeds())
        ASSERT_TRUE(foundation::readPropertyList(text(seed)));
    int read = 0;
    for (int i = 0, n = fuzz::fuzzIterations(40000); i < n; ++i) {
        const std::string xml = text(mutator.next());
        const auto strict = foundation::readPropertyList(xml);
        std::vector<std::string> skipped;
        const auto recovered = foundation::readPropertyListRecovering(xml, skipped);
        if (!strict)
            continue;
        EXPECT_EQ(recovered, strict) << "iteration " << i;
        EXPECT_TRUE(skipped.empty()) << "iteration " << i;
        ++read;
        // Only values that isPropertyListValue accepts are written out and read back. Other values
        // that were read are not expected to survive writing.
        if (foundation::isPropertyListValue(*strict)) {
            EXPECT_EQ(foundation::readPropertyList(foundation::writePropertyList(*strict)), strict)
                << "iteration " << i;
        }
    }
    EXPECT_GT(read, 0) << "no mutation was readable: the loop tried nothing deep";
}

// Every seed must parse. After that, a mutation may parse or fail, but a failure must carry a
// non-empty message.
TEST(Fuzz, CurvesFilesAreReadOrRefused)
{
    auto mutator = corpus("acv");
    for (const auto& seed : mutator.seeds())
        ASSERT_TRUE(gpu::ToneCurves::fromData(seed));
    int read = 0;
    for (int i = 0, n = fuzz::fuzzIterations(200000); i < n; ++i) {
        const auto curves = gpu::ToneCurves::fromData(mutator.next());
        if (curves)
            ++read;
        else
            EXPECT_FALSE(curves.error().message.empty()) << "iteration " << i;
    }
    EXPECT_GT(read, 0) << "no mutation was readable: the loop tried nothing deep";
}

// Parsing is done against a fixed 800×600 extent. A chain that serializes must parse again with
// the same number of steps. Step values are not compared.
TEST(Fuzz, StoredEditsThatParseSerializeAndParseAgain)
{
    const base::Rect extent(0, 0, 800, 600);
    auto mutator = corpus("edits");
    for (const auto& seed : mutator.seeds())
        ASSERT_TRUE(coreimage::StoredEdits::parse(text(seed), extent));
    int read = 0;
    for (int i = 0, n = fuzz::fuzzIterations(100000); i < n; ++i) {
        const auto chain = coreimage::StoredEdits::parse(text(mutator.next()), extent);
        if (!chain)
            continue;
        ++read;
        const auto stored = coreimage::StoredEdits::serialize(*chain, extent);
        if (!stored)
            continue;  // a chain may hold values no file can carry back (an unbounded rectangle)
        const auto again = coreimage::StoredEdits::parse(*stored, extent);
        ASSERT_TRUE(again) << "iteration " << i << ": " << again.error().message;
        EXPECT_EQ(again->size(), chain->size()) << "iteration " << i;
    }
    EXPECT_GT(read, 0) << "no mutation was readable: the loop tried nothing deep";
}

// Decodes run only for pictures small enough to keep the loop quick; the header
// checks run on everything.
TEST(Fuzz, ImageHeadersAndDecodesAgreeOrRefuse)
{
    // The product is taken in 64 bits, so huge header dimensions cannot overflow it: 70000 × 70000
    // is 4.9e9. Anything above 65536 pixels, such as 300×300, skips decoding.
    constexpr std::int64_t kDecodedPixels = 256 * 256;
    auto mutator = corpus("images");
    for (const auto& seed : mutator.seeds())
        ASSERT_TRUE(graphics::decodeImage(seed)) << seed.size();
    int decoded = 0;
    for (int i = 0, n = fuzz::fuzzIterations(40000); i < n; ++i) {
        const fuzz::Bytes data = mutator.next();
        // The result of endsWhole is thrown away. Each format's check runs on every input only so
        // that a crash or sanitizer report would show.
        for (std::string_view format : {"jpeg", "gif", "bmp", "xbm", "png"})
            graphics::endsWhole(format, data);
        const auto header = graphics::readImageHeader(data);
        if (!header || std::int64_t(header->pixelWidth) * header->pixelHeight > kDecodedPixels)
            continue;
        const auto image = graphics::decodeImage(data);
        if (image) {
            ++decoded;
            // What the limits were checked against bounds what was allocated.
            EXPECT_LE(image.value()->bitmap()->width(), header->pixelWidth) << "iteration " << i;
            EXPECT_LE(image.value()->bitmap()->height(), header->pixelHeight) << "iteration " << i;
        }
        // The thumbnail runs only on inputs that passed the header and size check. Its longer side
        // must be at most 8 pixels whatever the source shape.
        const auto thumbnail = graphics::decodeThumbnail(data, 8);
        if (thumbnail) {
            EXPECT_LE(std::max(thumbnail.value()->bitmap()->width(), thumbnail.value()->bitmap()->height()), 8)
                << "iteration " << i;
        }
    }
    EXPECT_GT(decoded, 0) << "no mutation was decodable: the loop tried nothing deep";
}

// A damaged index is read back from its pages: whatever the damage, opening ends
// with an index, and every asset on a leaf page the damage left whole is in it.
TEST(Fuzz, DamagedIndexesAreSalvagedOrSetAside)
{
    testsupport::TemporaryDirectory folder;
    const auto seedFolder = folder.path() / "seed";
    std::filesystem::create_directories(seedFolder);
    // The index goes in a folder of its own, because the mutator takes every file in that folder
    // as a seed.
    writeIndex(seedFolder / "index.sqlite");
    fuzz::Mutator mutator(seedFolder, kSeed);
    ASSERT_EQ(mutator.seeds().size(), 1u) << "the index's log was not emptied into it";
    const fuzz::Bytes& seed = mutator.seeds().front();
    // The leaf layout is read once from the undamaged seed. Each mutation is judged against those
    // same byte ranges.
    const AssetLeaves leaves = assetLeaves(seedFolder / "index.sqlite");
    ASSERT_GT(leaves.uuidsAndPaths.size(), 1u) << "the assets fit one page: no damage leaves some of them whole";
    base::LogCapture quiet;
    int salvaged = 0;
    for (int i = 0, n = fuzz::fuzzIterations(300); i < n; ++i) {
        // Each iteration gets its own folder, removed at the end, so a set-aside file from one
        // iteration is never seen by the next.
        const auto work = folder.path() / std::to_string(i);
        std::filesystem::create_directories(work);
        const fuzz::Bytes damaged = mutator.next();
        writeBytes(work / "index.sqlite", damaged);
        {
            const auto index = photos::Index::open(work / "index.sqlite");
            ASSERT_TRUE(index) << "iteration " << i << ": " << index.error().message;
            // A file whose name contains ".corrupt-" in the work folder shows that the damaged
            // file was set aside.
            const bool setAside = std::any_of(std::filesystem::directory_iterator(work), std::filesystem::directory_iterator(),
                                              [](const auto& entry) {
                                                  return entry.path().filename().string().find(".corrupt-") !=
                                                         std::string::npos;
                                              });
            std::map<std::string, std::string> pathsByUuid;
            // A uuid missing from the opened index reads as an empty path in this map, so any
            // whole-page asset that was lost fails the comparison.
            for (const auto& record : (*index)->assets())
                pathsByUuid[record.uuid] = record.path;
            bool anyWhole = false;
            for (const auto& [page, uuidsAndPaths] : leaves.uuidsAndPaths) {
                if (!pageIsWhole(damaged, seed, page, leaves.pageSize))
                    continue;
                anyWhole = true;
                for (const auto& [uuid, path] : uuidsAndPaths)
                    EXPECT_EQ(pathsByUuid[uuid], path) << "iteration " << i << ", page " << page;
            }
            // Counts iterations where the file was set aside and at least one asset page was
            // whole. This is the case where salvage had rows it had to keep.
            salvaged += setAside && anyWhole;
        }
        std::filesystem::remove_all(work);
        // Drops the captured log output before the next iteration.
        quiet.clear();
    }
    EXPECT_GT(salvaged, 0) << "no damaged index kept a whole page of assets: the loop tried nothing deep";
}
