#include "photos/Database.h"

#include <sqlite3.h>

#include "base/Log.h"

namespace photos {
namespace {

base::ErrorCode codeOf(int sqliteError)
{
    switch (sqliteError & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return base::ErrorCode::Unreadable;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return base::ErrorCode::Corrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return base::ErrorCode::Unavailable;
    default:
        return base::ErrorCode::Io;
    }
}

base::Error openingError(const std::filesystem::path& file, sqlite3* db)
{
    return base::Error::make(db ? codeOf(sqlite3_extended_errcode(db)) : base::ErrorCode::Io,
                             "Photo library index %@ cannot be opened: %@", file.string(),
                             db ? sqlite3_errmsg(db) : "out of memory");
}

}  // namespace

base::Result<std::unique_ptr<Database>> Database::open(const std::filesystem::path& file,
                                                        const std::vector<std::string>& checkedTables)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        auto error = openingError(file, db);
        sqlite3_close(db);
        return error;
    }
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<Database> database(new Database(db, file));
    // The first statements read the file: a file that is no database shows here.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
        if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
            return openingError(file, db);
    }
    // Damage inside (a torn page, a broken index) would otherwise show only in later queries.
    if (auto damage = database->damage(checkedTables))
        return *damage;
    return database;
}

std::optional<base::Error> Database::damage(const std::vector<std::string>& tables)
{
    const auto names = tableNames();
    if (!names)
        return openingError(file_, db_);
    for (const std::string& table : tables) {
        if (!names->contains(table))
            continue;
        Statement check(db_, "PRAGMA quick_check(\"" + table + "\")");
        if (!check.step())
            return openingError(file_, db_);  // busy is no damage: only SQLite's own verdict says so
        if (const std::string finding = check.text(0); finding != "ok")
            return base::Error::make(base::ErrorCode::Corrupt, "Photo library index %@ is damaged: %@",
                                     file_.string(), finding);
    }
    return std::nullopt;
}

void Database::setDamageHandler(std::function<void(const std::string&)> handler)
{
    damageHandler_ = std::move(handler);
}

// None when the schema cannot be read.
std::optional<std::set<std::string>> Database::tableNames()
{
    auto statement = query("SELECT name FROM sqlite_schema WHERE type = 'table'");
    std::set<std::string> names;
    while (statement.step())
        names.insert(statement.text(0));
    if (statement.failed())
        return std::nullopt;
    return names;
}

base::Result<std::unique_ptr<Database>> Database::openForSalvage(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        auto error = openingError(file, db);
        sqlite3_close(db);
        return error;
    }
    std::unique_ptr<Database> database(new Database(db, file));
    // Otherwise a file cut short is refused whole, though its first pages read.
    database->execute("PRAGMA writable_schema=ON");
    return database;
}

Database::~Database()
{
    sqlite3_close(db_);
}

bool Database::execute(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        base::log("Photo library index: \"%@\" failed: %@", sql, message ? message : "unknown error");
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::int64_t Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

std::int64_t Database::changes() const
{
    return sqlite3_changes64(db_);
}

bool Database::inTransaction(const std::function<bool()>& work, Sync sync)
{
    if (sync == Sync::Deferred && !execute("PRAGMA synchronous=NORMAL"))
        return false;
    const bool committed = runTransaction(work);
    if (sync == Sync::Deferred)
        execute("PRAGMA synchronous=FULL");
    return committed;
}

bool Database::runTransaction(const std::function<bool()>& work)
{
    if (!execute("BEGIN IMMEDIATE"))
        return false;
    if (work() && execute("COMMIT"))
        return true;
    execute("ROLLBACK");
    return false;
}

}  // namespace photos
