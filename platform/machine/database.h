#pragma once

// The machine's SQLite database: the registry, the machine's settings and its recorded message
// boxes. Internal to the platform library.
//
// Threads: one connection per Machine, shared by every thread of the process; callers hold
// lock() for the whole of each statement or transaction. Other processes reach the same file
// through their own connections (write-ahead log, busy timeout).

#include "platform/base/error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Database {
public:
    // Opens (or, with `create`, makes) the file and sets up the connection. A file that is not a
    // database, or one that stays locked, gives an error naming the file.
    static ErrorOr<std::unique_ptr<Database>> open(const std::filesystem::path& file, bool create);
    ~Database();
    // Write-ahead log, so that readers in other programs never wait for a writer. Only for a
    // file known to be a machine's.
    ErrorOr<void> shareWithOtherPrograms();

    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }
    sqlite3* handle() const { return m_db; }
    const std::filesystem::path& file() const { return m_file; }

    // "registry database /x/registry.db: <what SQLite said>"
    std::string describeFailure(int code) const;
    // Runs statements that return no rows.
    ErrorOr<void> execute(const char* sql);
    // Rows changed by the last statement.
    int changes() const;
    std::int64_t lastInsertId() const;

private:
    Database(sqlite3*, std::filesystem::path);
    sqlite3* m_db;
    std::filesystem::path m_file;
    std::mutex m_mutex;
};

// A prepared statement. Failures keep the SQLite code in code(); step() returns false on both
// the end of the rows and a failure, so callers check ok() afterwards.
class Statement {
public:
    Statement(Database&, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, const void* data, std::size_t size);
    Statement& bindNull(int index);

    bool step();
    // Makes the statement ready to run again with new bindings; a failure stays recorded.
    void reset();
    bool ok() const { return m_code == 0; }
    int code() const { return m_code; }

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;
    bool isNull(int column) const;

private:
    void note(int sqliteCode);
    sqlite3_stmt* m_statement = nullptr;
    int m_code = 0;
};

// A write begins with BEGIN IMMEDIATE, so that a writer waits for the lock up front instead of
// failing half-way, and is rolled back unless commit() succeeds. A read sees one state of the
// file from its first statement to its end, whatever other programs write meanwhile.
class Transaction {
public:
    enum class Kind { Write, Read };
    explicit Transaction(Database&, Kind kind = Kind::Write);
    ~Transaction();
    int begun() const { return m_code; }
    int commit();

private:
    Database& m_db;
    int m_code = 0;
    bool m_open = false;
};

} // namespace platform
