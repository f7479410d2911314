#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Result.h"
#include "photos/Statement.h"

namespace photos {

// An SQLite database file with write-ahead logging and full syncs, so that a
// committed transaction survives a crash or a power cut.
class Database {
public:
    // Deferred: the commit is not synced itself; it survives a crash of the
    // program, and a power cut once any later full commit has synced the log,
    // which is written in order. For rows that can be made again from the files.
    enum class Sync { Full, Deferred };
    // Wal: write-ahead logging and full syncs, as above. Scratch: for a new file that
    // is thrown away unless made whole, then synced by its maker: no journal beside
    // it, nothing synced.
    enum class Journal { Wal, Scratch };

    // Unreadable when the file cannot be opened, Refused when its folder may not
    // be written, Corrupt when it is no database, Io otherwise.
    // Corrupt too when the tables named are damaged (see damage). A full disk and
    // a folder that cannot be written are told in the user's words.
    static base::Result<std::unique_ptr<Database>> open(const std::filesystem::path& file,
                                                        const std::vector<std::string>& checkedTables,
                                                        Journal journal = Journal::Wal);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Corrupt when a quick check of the tables named finds damage in their pages or
    // indexes, or when the schema lacks one while pages besides the first are in use
    // (the tables of a new file are passed over); as open fails when the check cannot
    // be made; none when they are sound.
    std::optional<base::Error> damage(const std::vector<std::string>& tables);
    // As damage, over the whole file: its free list too, which the check of tables
    // passes over, and every stored preview. For when a read or write met damage.
    std::optional<base::Error> damageAnywhere();

    // Whether closing leaves the log as it is, neither applied to the file nor
    // removed; so does a connection that fails to open.
    void keepLogOnClose(bool keep);

    // Told, instead of the log, of every step that fails because the file is damaged.
    void setDamageHandler(std::function<void(const std::string& message)> handler);

    // Statements without parameters (the schema).
    bool execute(const std::string& sql);
    // Why the last of them that failed did, as open tells it.
    base::Error lastFailure() const;

    template <class... Args>
    Statement query(const std::string& sql, const Args&... args)
    {
        Statement statement(db_, sql, damageHandler_ ? &damageHandler_ : nullptr);
        statement.bindAll(args...);
        return statement;
    }
    template <class... Args>
    bool run(const std::string& sql, const Args&... args)
    {
        return query(sql, args...).run();
    }

    std::int64_t lastInsertRowId() const;
    // Rows the last statement inserted, changed or deleted.
    std::int64_t changes() const;

    // Runs the work in one transaction: committed when it answers true,
    // rolled back when it answers false or the commit fails.
    bool inTransaction(const std::function<bool()>& work, Sync sync = Sync::Full);
    // Why the last transaction this thread ran failed, in the user's words as open
    // tells them (a full disk, a folder that cannot be written), from what SQLite
    // and the system said when it failed; empty when they said nothing more, or it
    // did not fail.
    static const std::string& lastTransactionFailureReason();

private:
    Database(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    bool runTransaction(const std::function<bool()>& work);
    std::optional<base::Error> checkFinding(const std::string& check);
    std::optional<std::set<std::string>> tableNames();
    std::optional<std::int64_t> pagesInUseBeyondTheFirst();
    sqlite3* db_ = nullptr;
    const std::filesystem::path file_;
    std::function<void(const std::string&)> damageHandler_;
    std::optional<base::Error> lastFailure_;
};

}  // namespace photos
