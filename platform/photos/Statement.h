#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace photos {

// One prepared SQL statement. Values always go in through bound parameters.
// A failed step is logged and ends the statement; one failed because the file is
// damaged goes to the damage handler instead, when there is one.
class Statement {
public:
    using DamageHandler = std::function<void(const std::string& message)>;

    Statement(sqlite3* db, const std::string& sql, const DamageHandler* damageHandler = nullptr);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Parameters count from 1, as SQLite counts them.
    void bind(int index, std::int64_t value);
    void bind(int index, int value) { bind(index, std::int64_t(value)); }
    void bind(int index, bool value) { bind(index, std::int64_t(value)); }
    void bind(int index, double value);
    void bind(int index, const std::string& value);
    void bind(int index, const std::vector<std::uint8_t>& value);

    template <class... Args>
    void bindAll(const Args&... args)
    {
        int index = 0;
        (bind(++index, args), ...);
    }

    enum class Step { Row, Done, Failed };
    // As step, without logging a failure: for reads that expect some (a damaged file).
    Step next();
    // True while a row is ready to read.
    bool step();
    // Runs to the end; false when a step failed.
    bool run();
    bool failed() const { return failed_; }

    // Columns count from 0.
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::vector<std::uint8_t> blob(int column) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    const DamageHandler* damageHandler_ = nullptr;
    bool failed_ = false;
};

}  // namespace photos
