#include "photos/Statement.h"

#include <sqlite3.h>

#include "base/Log.h"

namespace photos {

Statement::Statement(sqlite3* db, const std::string& sql, const DamageHandler* damageHandler)
    : db_(db), damageHandler_(damageHandler)
{
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        base::log("Photo library index: cannot prepare \"%@\": %@", sql, sqlite3_errmsg(db));
        stmt_ = nullptr;
        failed_ = true;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), damageHandler_(other.damageHandler_), failed_(other.failed_)
{
    other.stmt_ = nullptr;
}

void Statement::bind(int index, std::int64_t value)
{
    if (stmt_)
        sqlite3_bind_int64(stmt_, index, value);
}

void Statement::bind(int index, double value)
{
    if (stmt_)
        sqlite3_bind_double(stmt_, index, value);
}

void Statement::bind(int index, const std::string& value)
{
    if (stmt_)
        sqlite3_bind_text(stmt_, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
}

// SQLite takes a blob without a pointer (an empty vector's) for NULL.
void Statement::bind(int index, const std::vector<std::uint8_t>& value)
{
    if (stmt_ && value.empty())
        sqlite3_bind_zeroblob(stmt_, index, 0);
    else if (stmt_)
        sqlite3_bind_blob64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT);
}

Statement::Step Statement::next()
{
    if (!stmt_ || failed_)
        return Step::Failed;
    const int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW)
        return Step::Row;
    if (result == SQLITE_DONE)
        return Step::Done;
    failed_ = true;
    return Step::Failed;
}

bool Statement::step()
{
    const bool wasFailed = failed_;
    const Step result = next();
    if (result != Step::Failed || wasFailed)
        return result == Step::Row;
    const int failure = sqlite3_errcode(db_) & 0xff;
    if (damageHandler_ && (failure == SQLITE_CORRUPT || failure == SQLITE_NOTADB))
        (*damageHandler_)(sqlite3_errmsg(db_));
    else
        base::log("Photo library index: step failed: %@", sqlite3_errmsg(db_));
    return false;
}

bool Statement::run()
{
    while (step()) {
    }
    return !failed_;
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? std::string(bytes, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::vector<std::uint8_t> Statement::blob(int column) const
{
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    return bytes ? std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(stmt_, column))
                 : std::vector<std::uint8_t>();
}

}  // namespace photos
