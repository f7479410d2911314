#include "photos/TableSalvage.h"

#include <limits>

#include "base/Format.h"
#include "photos/Database.h"

namespace photos {

TableSalvage::TableSalvage(Database& database, std::string table, std::string columns)
    : database_(database), table_(std::move(table)), columns_(std::move(columns))
{
}

// The index makes rowids from 1 up.
std::vector<TableSalvage::Gap> TableSalvage::read(const std::function<void(const Statement&)>& row)
{
    std::vector<Gap> gaps;
    std::optional<std::int64_t> from = 1;
    while (from) {
        auto rows = rowsFrom(*from, false);
        Statement::Step step;
        while ((step = rows.next()) == Statement::Step::Row) {
            row(rows);
            from = rows.integer(0) + 1;
        }
        if (step == Statement::Step::Done)
            break;
        const auto next = nextReadable(*from);
        gaps.push_back({*from, next});
        from = next;
    }
    return gaps;
}

std::string TableSalvage::describe(const Gap& gap) const
{
    if (!gap.to)
        return base::format("%@ from row %lld", table_, static_cast<long long>(gap.from));
    return base::format("%@ rows %lld to %lld", table_, static_cast<long long>(gap.from),
                        static_cast<long long>(*gap.to - 1));
}

// NOT INDEXED: the table's own pages only, never an index's, which may be the damaged part.
Statement TableSalvage::rowsFrom(std::int64_t rowid, bool one)
{
    return database_.query("SELECT " + columns_ + " FROM \"" + table_ + "\" NOT INDEXED WHERE rowid >= ?1" +
                               " ORDER BY rowid" + (one ? " LIMIT 1" : ""),
                           rowid);
}

bool TableSalvage::readableFrom(std::int64_t rowid)
{
    return rowsFrom(rowid, true).next() != Statement::Step::Failed;
}

// Steps ever further ahead until a row reads again, then back to the first rowid
// from which one does. None when nothing further can be read or there is nothing further.
std::optional<std::int64_t> TableSalvage::nextReadable(std::int64_t unreadable)
{
    constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
    std::int64_t failing = unreadable;
    for (std::int64_t ahead = 1; ahead <= kLast - unreadable; ahead *= 2) {
        const std::int64_t probe = unreadable + ahead;
        if (readableFrom(probe)) {
            std::int64_t readable = probe;
            while (readable - failing > 1) {
                const std::int64_t middle = failing + (readable - failing) / 2;
                (readableFrom(middle) ? readable : failing) = middle;
            }
            // Past the last row: nothing further.
            if (rowsFrom(readable, true).next() == Statement::Step::Done)
                return std::nullopt;
            return readable;
        }
        failing = probe;
        if (ahead > kLast / 2)
            break;
    }
    return std::nullopt;
}

}  // namespace photos
