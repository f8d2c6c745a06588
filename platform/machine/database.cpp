/*
 * Wraps one SQLite connection in three RAII types and turns SQLite result codes into the
 * platform's errors. Database opens and configures the connection, Statement prepares and runs one
 * piece of SQL on it, and Transaction brackets several statements. Result codes travel by two
 * routes: Database returns them as Error text, while Statement and Transaction store or return the
 * raw code for the caller to check. Change counts, the last row id and the error text belong to
 * the connection, so they must be read under the same lock hold as the statement they describe.
 */
#include "platform/machine/database.h"
#include "platform/machine/schema.h"
#include "platform/registry/names.h"

#include <sqlite3.h>

namespace platform {

namespace {

// Long enough for another program's transaction to finish, short enough that a stuck lock is
// reported instead of hanging the caller.
constexpr int kBusyTimeoutMs = 5000;

// SQLite passes lengths with unterminated text, so both sizes must reach the comparison. Indexes
// built with this collation depend on its order staying the same.
int collateNames(void*, int sizeA, const void* a, int sizeB, const void* b) {
    return registry::compareNames({static_cast<const char*>(a), static_cast<std::size_t>(sizeA)},
                                  {static_cast<const char*>(b), static_cast<std::size_t>(sizeB)});
}

} // namespace

Database::Database(sqlite3* db, std::filesystem::path file) : m_db(db), m_file(std::move(file)) {}

Database::~Database() {
    sqlite3_close_v2(m_db);
}

ErrorOr<std::unique_ptr<Database>> Database::open(const std::filesystem::path& file, bool create) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    // Owned before the check because a failed open usually still yields a handle, which holds the
    // error message and must be closed.
    std::unique_ptr<Database> db(new Database(raw, file));
    if (rc != SQLITE_OK)
        return Error(db->describeFailure(rc));
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Keeps result codes primary, so that describeFailure's comparisons match: a busy snapshot
    // arrives as 5 (SQLITE_BUSY), not 517.
    sqlite3_extended_result_codes(raw, 0);
    rc = sqlite3_create_collation(raw, schema::kNameCollation, SQLITE_UTF8, nullptr, collateNames);
    if (rc != SQLITE_OK)
        return Error(db->describeFailure(rc));
    // The first statement that reads the file is where a damaged or foreign file shows; it
    // changes nothing, so a file that turns out not to be a machine is left as it was.
    TRY(db->execute("SELECT count(*) FROM sqlite_master"));
    // SQLite keeps this setting per connection, so every open has to repeat it.
    TRY(db->execute("PRAGMA foreign_keys=ON"));
    return db;
}

ErrorOr<void> Database::shareWithOtherPrograms() {
    TRY(execute("PRAGMA journal_mode=WAL"));
    TRY(execute("PRAGMA synchronous=NORMAL"));
    return {};
}

std::string Database::describeFailure(int code) const {
    std::string what = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        what = "locked by another program (" + what + ")";
    return "registry database " + m_file.string() + ": " + what;
}

ErrorOr<void> Database::execute(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        return Error(describeFailure(rc));
    return {};
}

int Database::changes() const {
    return sqlite3_changes(m_db);
}
std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

Statement::Statement(Database& db, const char* sql) {
    note(sqlite3_prepare_v2(db.handle(), sql, -1, &m_statement, nullptr));
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

// Keeps the first failure, since later ones are often just its consequences.
void Statement::note(int sqliteCode) {
    if (sqliteCode != SQLITE_OK && m_code == 0)
        m_code = sqliteCode;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (m_statement)
        note(sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before
    // step().
    if (m_statement)
        note(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindBlob(int index, const void* data, std::size_t size) {
    // A zero-length blob must still be a blob, not NULL.
    if (m_statement)
        note(size == 0 ? sqlite3_bind_zeroblob(m_statement, index, 0)
                       : sqlite3_bind_blob64(m_statement, index, data, size, SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (m_statement)
        note(sqlite3_bind_null(m_statement, index));
    return *this;
}

// After the last row, a further call without reset() would run the statement again from the start.
bool Statement::step() {
    if (!ok() || !m_statement)
        return false;
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        note(rc);
    return false;
}

void Statement::reset() {
    if (!m_statement)
        return;
    // The returned code repeats the last step's failure, which step() has already noted.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string Statement::text(int column) const {
    // Fetch the text before its size: the fetch may convert the value, and the byte count must
    // describe the converted form.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    int n = sqlite3_column_bytes(m_statement, column);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

// NULL and a zero-length blob both come back empty; isNull() tells them apart.
std::string Statement::blob(int column) const {
    auto* p = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    int n = sqlite3_column_bytes(m_statement, column);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

Transaction::Transaction(Database& db, Kind kind) : m_db(db) {
    m_code = sqlite3_exec(db.handle(), kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr,
                          nullptr);
    // Stays false when BEGIN fails, for instance inside an open transaction, so the destructor
    // does not roll back work it did not start.
    m_open = m_code == SQLITE_OK;
}

Transaction::~Transaction() {
    if (m_open)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// A failed commit, such as a busy one, leaves m_open set: the caller may retry, or let the
// destructor roll back.
int Transaction::commit() {
    int rc = sqlite3_exec(m_db.handle(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        m_open = false;
    return rc;
}

} // namespace platform
