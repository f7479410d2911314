#include "photos/Database.h"

#include <sqlite3.h>

#include "base/Log.h"

namespace photos {

std::unique_ptr<Database> Database::open(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        base::log("Photo library index %@ cannot be opened: %@", file.string(),
                  db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<Database> database(new Database(db));
    if (!database->execute("PRAGMA journal_mode=WAL") || !database->execute("PRAGMA synchronous=FULL") ||
        !database->execute("PRAGMA foreign_keys=ON"))
        return nullptr;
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

bool Database::inTransaction(const std::function<bool()>& work)
{
    if (!execute("BEGIN IMMEDIATE"))
        return false;
    if (work() && execute("COMMIT"))
        return true;
    execute("ROLLBACK");
    return false;
}

}  // namespace photos
