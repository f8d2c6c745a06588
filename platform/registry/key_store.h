#pragma once

// Registry keys and values as rows of the machine's database. Internal to the registry service;
// callers hold the database lock, and writers an open transaction.

#include "platform/machine/database.h"
#include "platform/registry/registry.h"

#include <cstdint>
#include <string>

namespace platform::registry {

struct KeyObject {
    std::int64_t id; // row of reg_keys; kClassesRootId for HKEY_CLASSES_ROOT
};

constexpr std::int64_t kClassesRootId = -1;
constexpr std::size_t kMaxKeyNameLength = 255;

std::string lowerCase(std::string text);
void setLastError(std::string text);

// Records the database failure for lastErrorText and returns kBadDatabase.
Status databaseFailure(Database&, int sqliteCode);

// The key below `start` named by `subPath`, created with its missing parents when `create` is set.
Status walk(Database&, std::int64_t start, const std::string& subPath, bool create, std::int64_t* id);
// The row that a handle stands for (HKEY_CLASSES_ROOT is the key HKLM\SOFTWARE\Classes).
Status resolve(Database&, Key key, bool create, std::int64_t* id);
// kSuccess when the key still exists, kKeyDeleted when it went away under an open handle.
Status checkExists(Database&, std::int64_t id);

} // namespace platform::registry
