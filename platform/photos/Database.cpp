#include "photos/Database.h"

#include <cerrno>
#include <string_view>
#include <unistd.h>

#include <sqlite3.h>

#include "base/Log.h"

namespace photos {
namespace {

// Set where the failure is met, on the thread that meets it: another thread's write
// to the same index cannot stand in for it before the caller reads it.
thread_local std::string transactionFailureReason;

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

base::Error unwritableFolder(const std::filesystem::path& file)
{
    return base::Error::make(base::ErrorCode::Refused, "The photo library's folder %@ cannot be written.",
                             file.parent_path().string());
}

// SQLite tells the system's error of its last try, reading a file that is not there
// yet, rather than the folder's refusal to have it made.
bool folderRefusesNewFiles(const std::filesystem::path& file)
{
    return ::access(file.parent_path().c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
}

// SQLite's record of the system's error can lose it to a later call (a commit whose write
// to the log met the file-size limit keeps none); the file written, the log or the index
// itself when it has no log on disk, still holds it.
int systemError(sqlite3* db)
{
    int error = sqlite3_system_errno(db);
    sqlite3_file* log = nullptr;
    if (error == 0 && sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods)
        log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error);
    if (error == 0)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
    return error;
}

// What the user can do something about, in their words, where SQLite's would not
// tell it ("disk I/O error" for a full disk, "unable to open database file" or
// "attempt to write a readonly database" for a folder that cannot be written). A
// file past its size limit counts as a full disk.
// The system's error is only read for a failure of the file system: it may be left from an earlier one.
std::optional<base::Error> plainReason(const std::filesystem::path& file, sqlite3* db)
{
    if (sqlite3_extended_errcode(db) == SQLITE_READONLY_DIRECTORY)
        return unwritableFolder(file);
    const int failure = sqlite3_extended_errcode(db) & 0xff;
    if (failure != SQLITE_FULL && failure != SQLITE_IOERR && failure != SQLITE_CANTOPEN &&
        failure != SQLITE_READONLY && failure != SQLITE_PERM)
        return std::nullopt;
    const int system = systemError(db);
    if (failure == SQLITE_FULL || system == ENOSPC || system == EDQUOT || system == EFBIG)
        return base::Error{codeOf(failure), "The disk is full."};
    if (system == EACCES || system == EPERM || system == EROFS ||
        (failure == SQLITE_CANTOPEN && folderRefusesNewFiles(file)))
        return unwritableFolder(file);
    return std::nullopt;
}

// Damage to the file's header that SQLite tells as a plain error: a schema format it does not know.
bool headerRefused(sqlite3* db)
{
    return sqlite3_extended_errcode(db) == SQLITE_ERROR &&
           std::string_view(sqlite3_errmsg(db)) == "unsupported file format";
}

base::Error openingError(const std::filesystem::path& file, sqlite3* db)
{
    if (!db)
        return base::Error::make(base::ErrorCode::Io, "Photo library index %@ cannot be opened: out of memory",
                                 file.string());
    const base::ErrorCode code = headerRefused(db) ? base::ErrorCode::Corrupt : codeOf(sqlite3_extended_errcode(db));
    if (auto reason = plainReason(file, db))
        return std::move(*reason);
    return base::Error::make(code, "Photo library index %@ cannot be opened: %@", file.string(), sqlite3_errmsg(db));
}

}  // namespace

base::Result<std::unique_ptr<Database>> Database::open(const std::filesystem::path& file,
                                                        const std::vector<std::string>& checkedTables,
                                                        Journal journal)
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
    // A log left beside the file is emptied into it only by a connection that opened it sound.
    database->keepLogOnClose(true);
    // SQLite falls back to reading a file it may not write; the library would then fail at its first change.
    if (sqlite3_db_readonly(db, "main") == 1)
        return unwritableFolder(file);
    // The first statements read the file: a file that is no database shows here.
    const bool scratch = journal == Journal::Scratch;
    for (const char* pragma : {scratch ? "PRAGMA journal_mode=MEMORY" : "PRAGMA journal_mode=WAL",
                               scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL",
                               "PRAGMA foreign_keys=ON"}) {
        if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
            return openingError(file, db);
    }
    // Damage inside (a torn page, a broken index) would otherwise show only in later queries.
    if (auto damage = database->damage(checkedTables))
        return *damage;
    // Opened for writing, the file turns read-only once read only when its header's version says so.
    if (sqlite3_db_readonly(db, "main") == 1)
        return base::Error::make(base::ErrorCode::Corrupt, "Photo library index %@ is damaged: %@", file.string(),
                                 "its header lets nothing write it");
    database->keepLogOnClose(false);
    return database;
}

std::optional<base::Error> Database::damage(const std::vector<std::string>& tables)
{
    const auto names = tableNames();
    const auto pagesInUse = pagesInUseBeyondTheFirst();
    if (!names || !pagesInUse)
        return openingError(file_, db_);
    for (const std::string& table : tables) {
        if (!names->contains(table)) {
            // A new file uses no page but its first; beyond it, a schema without the table has lost it.
            if (*pagesInUse == 0)
                continue;
            return base::Error::make(base::ErrorCode::Corrupt, "Photo library index %@ is damaged: %@",
                                     file_.string(), "its schema names no table " + table);
        }
        if (auto damage = checkFinding("PRAGMA quick_check(\"" + table + "\")"))
            return damage;
    }
    return std::nullopt;
}

std::optional<base::Error> Database::damageAnywhere()
{
    return checkFinding("PRAGMA quick_check(1)");
}

std::optional<base::Error> Database::checkFinding(const std::string& check)
{
    Statement statement(db_, check);
    if (!statement.step())
        return openingError(file_, db_);  // busy is no damage: only SQLite's own verdict says so
    std::string finding = statement.text(0);
    if (finding == "ok")
        return std::nullopt;
    // A check of the whole file heads its finding with the database's name.
    if (constexpr std::string_view heading = "*** in database main ***\n"; finding.starts_with(heading))
        finding.erase(0, heading.size());
    return base::Error::make(base::ErrorCode::Corrupt, "Photo library index %@ is damaged: %@", file_.string(),
                             finding);
}

void Database::keepLogOnClose(bool keep)
{
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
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

std::optional<std::int64_t> Database::pagesInUseBeyondTheFirst()
{
    auto statement = query("SELECT (SELECT page_count FROM pragma_page_count) - "
                           "(SELECT freelist_count FROM pragma_freelist_count) - 1");
    if (!statement.step())
        return std::nullopt;
    return statement.integer(0);
}

Database::~Database()
{
    sqlite3_close(db_);
}

bool Database::execute(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        lastFailure_ = openingError(file_, db_);
        const auto reason = plainReason(file_, db_);
        transactionFailureReason = reason ? reason->message : std::string();
        base::log("Photo library index: \"%@\" failed: %@", sql, message ? message : "unknown error");
        sqlite3_free(message);
        return false;
    }
    return true;
}

base::Error Database::lastFailure() const
{
    return lastFailure_.value_or(base::Error::make(base::ErrorCode::Io, "Photo library index %@ cannot be opened",
                                                   file_.string()));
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

const std::string& Database::lastTransactionFailureReason()
{
    return transactionFailureReason;
}

bool Database::runTransaction(const std::function<bool()>& work)
{
    transactionFailureReason.clear();
    if (!execute("BEGIN IMMEDIATE"))
        return false;
    if (work() && execute("COMMIT"))
        return true;
    // A full disk or an I/O error may have rolled it back already; a failed ROLLBACK would hide why.
    if (!sqlite3_get_autocommit(db_))
        execute("ROLLBACK");
    return false;
}

}  // namespace photos
