#include "platform/registry/key_store.h"
#include "platform/machine/schema.h"

namespace platform::registry {

namespace {

thread_local std::string t_lastError;

// Calls `visit` with each key above `id`, nearest first, until the root or until `visit` returns
// false. Stops one level past the depth limit, which also ends the climb on a damaged file whose
// parents run in a circle.
template <typename Visit> Status climb(Database& db, std::int64_t id, Visit visit) {
    Statement up(db, "SELECT parent FROM reg_keys WHERE id = ?");
    for (std::size_t levels = 0; levels <= kMaxKeyDepth; ++levels) {
        up.reset();
        up.bind(1, id);
        if (!up.step())
            return up.ok() ? checkExists(db, id) : databaseFailure(db, up.code());
        if (up.isNull(0))
            return kSuccess;
        id = up.integer(0);
        if (!visit(id))
            return kSuccess;
    }
    return kSuccess;
}

// Levels between the key and its root, counted no further than one past the limit.
Status depthOf(Database& db, std::int64_t id, std::size_t* depth) {
    *depth = 0;
    return climb(db, id, [&](std::int64_t) {
        ++*depth;
        return true;
    });
}

// The id of HKLM\SOFTWARE\Classes; 0 when it does not exist.
Status classesId(Database& db, std::int64_t* id) {
    *id = 0;
    Status s = walk(db, schema::kLocalMachineId, "SOFTWARE\\Classes", false, id);
    if (s == kFileNotFound) {
        *id = 0;
        return kSuccess;
    }
    return s;
}

Status insertKey(Database& db, std::int64_t parent, const std::string& name, std::int64_t* id) {
    Statement insert(db, "INSERT INTO reg_keys(parent, name, lname) VALUES (?, ?, ?)");
    insert.bind(1, parent).bind(2, name).bind(3, foldName(name));
    insert.step();
    if (!insert.ok())
        return databaseFailure(db, insert.code());
    *id = db.lastInsertId();
    return kSuccess;
}

} // namespace

void setLastError(std::string text) {
    t_lastError = std::move(text);
}

std::string lastErrorText() {
    return t_lastError;
}

Status databaseFailure(Database& db, int sqliteCode) {
    setLastError(db.describeFailure(sqliteCode));
    return kBadDatabase;
}

Status walk(Database& db, std::int64_t start, const std::string& subPath, bool create, std::int64_t* id) {
    // A path below a key is relative; one that starts at the top is no path here.
    if (!subPath.empty() && subPath.front() == '\\') {
        setLastError("a subkey path may not begin with a backslash: " + subPath);
        return kBadPathname;
    }
    std::int64_t current = start;
    std::size_t depth = 0; // of `current`, known once a key is to be created
    bool creating = false;
    std::size_t pos = 0;
    while (pos < subPath.size()) {
        std::size_t end = subPath.find('\\', pos);
        if (end == std::string::npos)
            end = subPath.size();
        std::string name = subPath.substr(pos, end - pos);
        pos = end + 1;
        if (name.empty())
            continue;
        if (nameLength(name) > kMaxKeyNameLength) {
            setLastError("key name longer than 255 characters: " + name);
            return kInvalidParameter;
        }
        if (!creating) {
            Statement find(db, "SELECT id FROM reg_keys WHERE parent = ? AND lname = ?");
            find.bind(1, current).bind(2, foldName(name));
            if (find.step()) {
                current = find.integer(0);
                continue;
            }
            if (!find.ok())
                return databaseFailure(db, find.code());
            if (!create) {
                setLastError("no key \"" + subPath + "\"");
                return kFileNotFound;
            }
            if (Status s = depthOf(db, current, &depth); s != kSuccess)
                return s;
            creating = true;
        }
        // Nothing below a missing key exists either; the caller's transaction takes back what was
        // made when a later name is refused.
        if (++depth > kMaxKeyDepth) {
            setLastError("a key may lie at most 512 levels below its root: " + subPath);
            return kFileNameExcedRange;
        }
        if (Status s = insertKey(db, current, name, &current); s != kSuccess)
            return s;
    }
    *id = current;
    return kSuccess;
}

Status resolve(Database& db, Key key, bool create, std::int64_t* id) {
    if (!key) {
        setLastError("no key handle");
        return kInvalidHandle;
    }
    if (key->id != kClassesRootId) {
        *id = key->id;
        return kSuccess;
    }
    return walk(db, schema::kLocalMachineId, "SOFTWARE\\Classes", create, id);
}

Status checkExists(Database& db, std::int64_t id) {
    Statement st(db, "SELECT 1 FROM reg_keys WHERE id = ?");
    st.bind(1, id);
    if (st.step())
        return kSuccess;
    if (!st.ok())
        return databaseFailure(db, st.code());
    setLastError("the key was deleted while it was open");
    return kKeyDeleted;
}

Status find(Database& db, Key parent, const std::string& subPath, std::int64_t* id) {
    std::int64_t start = 0;
    if (Status s = resolve(db, parent, false, &start); s != kSuccess)
        return s;
    return walk(db, start, subPath, false, id);
}

Status checkDeletable(Database& db, std::int64_t id, bool withTree) {
    std::int64_t classes = 0;
    if (Status s = classesId(db, &classes); s != kSuccess)
        return s;
    bool refused = id == schema::kLocalMachineId || id == schema::kCurrentUserId || id == classes;
    // The roots have nothing above them, so only the classes key can lie below another key.
    if (!refused && withTree && classes != 0) {
        Status s = climb(db, classes, [&](std::int64_t above) {
            refused = above == id;
            return !refused;
        });
        if (s != kSuccess)
            return s;
    }
    if (!refused)
        return kSuccess;
    setLastError(withTree ? "the tree holds a root key, which cannot be deleted"
                          : "a root key cannot be deleted");
    return kAccessDenied;
}

} // namespace platform::registry
