#pragma once

// Registry keys and values as rows of the machine's database. Internal to the registry service;
// callers hold the database lock, and writers an open transaction.

#include "platform/machine/database.h"
#include "platform/machine/machine.h"
#include "platform/registry/names.h"
#include "platform/registry/registry.h"

#include <cstdint>
#include <string>

namespace platform::registry {

struct KeyObject {
    std::int64_t id; // row of reg_keys; kClassesRootId for HKEY_CLASSES_ROOT
};

constexpr std::int64_t kClassesRootId = -1;

void setLastError(std::string text);

// Records the database failure for lastErrorText and returns kBadDatabase.
Status databaseFailure(Database&, int sqliteCode);

// How a piece of work uses the database: a write is one transaction that commits only when the
// work succeeds; a snapshot reads several statements from one state of the file.
enum class Access { Read, Snapshot, Write };

// Runs `work` with the current machine's database locked, inside a transaction as `access` asks.
template <typename Work> Status withDatabase(Access access, Work work) {
    Machine* machine = Machine::current();
    if (!machine) {
        setLastError("no machine is open");
        return kBadDatabase;
    }
    Database& db = machine->database();
    auto lock = db.lock();
    if (access == Access::Read)
        return work(db);
    Transaction tx(db, access == Access::Write ? Transaction::Kind::Write : Transaction::Kind::Read);
    if (tx.begun() != 0)
        return databaseFailure(db, tx.begun());
    Status status = work(db);
    if (status != kSuccess)
        return status;
    if (int rc = tx.commit(); rc != 0)
        return databaseFailure(db, rc);
    return kSuccess;
}

// The key below `start` named by `subPath`, created with its missing parents when `create` is set.
// Each name is checked against the limits of names.h; a key is not created deeper than kMaxKeyDepth.
Status walk(Database&, std::int64_t start, const std::string& subPath, bool create, std::int64_t* id);
// The row that a handle stands for (HKEY_CLASSES_ROOT is the key HKLM\SOFTWARE\Classes).
Status resolve(Database&, Key key, bool create, std::int64_t* id);
// kSuccess when the key still exists, kKeyDeleted when it went away under an open handle.
Status checkExists(Database&, std::int64_t id);
// The existing key named by `subPath` below the key of the handle.
Status find(Database&, Key parent, const std::string& subPath, std::int64_t* id);
// kAccessDenied for a key that is never deleted (a root, or the classes key behind
// HKEY_CLASSES_ROOT) and, with `withTree`, for a key that holds one.
Status checkDeletable(Database&, std::int64_t id, bool withTree);

} // namespace platform::registry
