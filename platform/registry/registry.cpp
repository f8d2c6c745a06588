/*
 * Implements the registry calls over rows of the machine's database, where a handle holds only a
 * row id. Public calls that touch the database do their work in a callback run by withDatabase,
 * which holds the lock and, for writes, commits only on kSuccess, so an early return with an error
 * takes back what was written. Inside it, resolve or find turns the handle into a row id, SQL
 * statements do the work, and answerName and answerData fill the caller's buffers. A handle may
 * outlive its key, so calls that find no row use checkExists to tell a missing value or the end of
 * a list from a deleted key.
 */
#include "platform/registry/registry.h"
#include "platform/machine/machine.h"
#include "platform/machine/schema.h"
#include "platform/registry/key_store.h"

#include <cstring>

namespace platform::registry {

namespace {

// The predefined handles point at these static objects, which are never freed and stay usable
// whichever machine is current.
KeyObject g_localMachine{schema::kLocalMachineId};
KeyObject g_currentUser{schema::kCurrentUserId};
KeyObject g_classesRoot{kClassesRootId};

// Compares addresses, not ids: opening HKEY_LOCAL_MACHINE with an empty path gives a heap object
// with the same id, and closeKey must still delete that one.
bool isRoot(Key key) {
    return key == &g_localMachine || key == &g_currentUser || key == &g_classesRoot;
}

// Hands a stored value to the caller the way RegQueryValueExA does.
Status answerData(const std::string& bytes, std::uint32_t storedType, ValueType* type, void* data,
                  std::uint32_t* size) {
    // Set before the size checks, so the caller learns the type even when the answer is kMoreData.
    if (type)
        *type = static_cast<ValueType>(storedType);
    auto needed = static_cast<std::uint32_t>(bytes.size());
    // Without a buffer the call is a size query: it succeeds and reports the bytes needed.
    if (!data) {
        if (size)
            *size = needed;
        return kSuccess;
    }
    if (!size)
        return kInvalidParameter;
    // With 10 bytes stored and room for 4, nothing is copied, *size becomes 10 and the caller can
    // retry with a buffer of that size.
    if (*size < needed) {
        *size = needed;
        return kMoreData;
    }
    // An empty value copies nothing; memcpy may not be given a null pointer even for zero bytes.
    if (needed)
        std::memcpy(data, bytes.data(), needed);
    *size = needed;
    return kSuccess;
}

// The size counts the terminating NUL on the way in but not on the way out. For "Run", a buffer of
// 4 succeeds and returns 3; a buffer of 3 gives kMoreData and returns 4.
Status answerName(const std::string& text, char* name, std::uint32_t* nameSize) {
    if (!name || !nameSize)
        return kInvalidParameter;
    auto needed = static_cast<std::uint32_t>(text.size() + 1);
    if (*nameSize < needed) {
        *nameSize = needed;
        return kMoreData;
    }
    std::memcpy(name, text.c_str(), needed);
    *nameSize = needed - 1;
    return kSuccess;
}

Status openOrCreate(Key parent, const std::string& subPath, Key* result, bool create) {
    if (!result)
        return kInvalidParameter;
    *result = nullptr;
    std::int64_t id = 0;
    Status status = withDatabase(create ? Access::Write : Access::Read, [&](Database& db) {
        std::int64_t start = 0;
        if (Status s = resolve(db, parent, create, &start); s != kSuccess)
            return s;
        // With an empty path walk runs no query and would hand back the id of a deleted key; with
        // `create` it could add subkeys below one.
        if (Status s = checkExists(db, start); s != kSuccess)
            return s;
        return walk(db, start, subPath, create, &id);
    });
    // The handle is made after withDatabase returns, so a failed commit leaves *result null and
    // nothing to free.
    if (status == kSuccess)
        *result = new KeyObject{id};
    return status;
}

} // namespace

const Key HKEY_CLASSES_ROOT = &g_classesRoot;
const Key HKEY_CURRENT_USER = &g_currentUser;
const Key HKEY_LOCAL_MACHINE = &g_localMachine;

Status openKey(Key parent, const std::string& subPath, Key* result) {
    return openOrCreate(parent, subPath, result, false);
}

// Succeeds for a key that already exists too, giving a new handle to it.
Status createKey(Key parent, const std::string& subPath, Key* result) {
    return openOrCreate(parent, subPath, result, true);
}

Status closeKey(Key key) {
    if (!key)
        return kInvalidHandle;
    // Closing a root does nothing and succeeds, so callers may close any handle without asking
    // which kind it is.
    if (!isRoot(key))
        delete key;
    return kSuccess;
}

Status queryValue(Key key, const std::string& name, ValueType* type, void* data, std::uint32_t* size) {
    return withDatabase(Access::Read, [&](Database& db) {
        std::int64_t id = 0;
        if (Status s = resolve(db, key, false, &id); s != kSuccess)
            return s;
        Statement st(db, "SELECT type, data FROM reg_values WHERE key = ? AND lname = ?");
        st.bind(1, id).bind(2, foldName(name));
        if (st.step())
            return answerData(st.blob(1), static_cast<std::uint32_t>(st.integer(0)), type, data, size);
        if (!st.ok())
            return databaseFailure(db, st.code());
        if (Status s = checkExists(db, id); s != kSuccess)
            return s;
        setLastError("no value \"" + name + "\"");
        return kFileNotFound;
    });
}

namespace {

// The types whose data setValue ends with a NUL; other data is stored byte for byte.
bool isString(ValueType type) {
    return type == ValueType::Sz || type == ValueType::ExpandSz || type == ValueType::MultiSz;
}

} // namespace

Status setValue(Key key, const std::string& name, ValueType type, const void* data, std::uint32_t size) {
    if (!data && size)
        return kInvalidParameter;
    // A string whose size left out its terminating NUL is stored with one, as the ANSI call does.
    std::string terminated;
    // "abc" passed with size 3 is stored as 4 bytes; with size 4, NUL included, it is stored
    // unchanged. Data of size 0 stays empty.
    if (isString(type) && size > 0 && static_cast<const char*>(data)[size - 1] != '\0') {
        terminated.assign(static_cast<const char*>(data), size);
        terminated += '\0';
        // `terminated` is declared outside this block because `data` points into it until the
        // statement below has run.
        data = terminated.data();
        size = static_cast<std::uint32_t>(terminated.size());
    }
    // Names are held to the limit when written; a longer one kept from before can still be read
    // and removed.
    if (nameLength(name) > kMaxValueNameLength) {
        setLastError("value name longer than 16383 characters");
        return kInvalidParameter;
    }
    return withDatabase(Access::Write, [&](Database& db) {
        std::int64_t id = 0;
        // Writing through HKEY_CLASSES_ROOT creates SOFTWARE\Classes when it is missing, in the
        // same transaction as the value.
        if (Status s = resolve(db, key, true, &id); s != kSuccess)
            return s;
        if (Status s = checkExists(db, id); s != kSuccess)
            return s;
        // An existing value keeps its place in the enumeration and the case of its name.
        Statement st(db, "INSERT INTO reg_values(key, name, lname, type, data) VALUES (?, ?, ?, ?, ?) "
                         "ON CONFLICT(key, lname) DO UPDATE SET type = excluded.type, data = excluded.data");
        st.bind(1, id).bind(2, name).bind(3, foldName(name)).bind(4, static_cast<std::int64_t>(type));
        st.bindBlob(5, data, size);
        st.step();
        return st.ok() ? kSuccess : databaseFailure(db, st.code());
    });
}

Status deleteValue(Key key, const std::string& name) {
    return withDatabase(Access::Write, [&](Database& db) {
        std::int64_t id = 0;
        if (Status s = resolve(db, key, false, &id); s != kSuccess)
            return s;
        Statement st(db, "DELETE FROM reg_values WHERE key = ? AND lname = ?");
        st.bind(1, id).bind(2, foldName(name));
        st.step();
        if (!st.ok())
            return databaseFailure(db, st.code());
        // A DELETE that matches no row is no error in SQLite, so the change count tells whether
        // the value was there.
        if (db.changes() > 0)
            return kSuccess;
        if (Status s = checkExists(db, id); s != kSuccess)
            return s;
        setLastError("no value \"" + name + "\"");
        return kFileNotFound;
    });
}

Status deleteKey(Key parent, const std::string& subPath) {
    return withDatabase(Access::Write, [&](Database& db) {
        std::int64_t id = 0;
        if (Status s = find(db, parent, subPath, &id); s != kSuccess)
            return s;
        if (Status s = checkDeletable(db, id, false); s != kSuccess)
            return s;
        // Only a key without subkeys is deleted here; deleteTree takes the whole branch.
        Statement children(db, "SELECT 1 FROM reg_keys WHERE parent = ? LIMIT 1");
        children.bind(1, id);
        if (children.step()) {
            setLastError("the key \"" + subPath + "\" has subkeys");
            return kAccessDenied;
        }
        if (!children.ok())
            return databaseFailure(db, children.code());
        Statement values(db, "DELETE FROM reg_values WHERE key = ?");
        values.bind(1, id);
        values.step();
        Statement row(db, "DELETE FROM reg_keys WHERE id = ?");
        row.bind(1, id);
        row.step();
        // The first failure is the one reported, and either one keeps the transaction from
        // committing.
        if (!values.ok() || !row.ok())
            return databaseFailure(db, values.ok() ? row.code() : values.code());
        return kSuccess;
    });
}

Status deleteTree(Key parent, const std::string& subPath) {
    return withDatabase(Access::Write, [&](Database& db) {
        std::int64_t id = 0;
        if (Status s = find(db, parent, subPath, &id); s != kSuccess)
            return s;
        // Refuses a branch that holds the classes key as well: HKEY_LOCAL_MACHINE\SOFTWARE cannot
        // go while its Classes subkey exists.
        if (Status s = checkDeletable(db, id, true); s != kSuccess)
            return s;
        // The database gathers the tree level by level; no depth of tree reaches our stack.
        const char* tree = "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                           "SELECT reg_keys.id FROM reg_keys JOIN tree ON reg_keys.parent = tree.id) ";
        std::string values = std::string(tree) + "DELETE FROM reg_values WHERE key IN tree";
        std::string keys = std::string(tree) + "DELETE FROM reg_keys WHERE id IN tree";
        // Values must go first: both statements gather the tree from reg_keys, so once the keys
        // are gone their values could no longer be found.
        for (const std::string& sql : {values, keys}) {
            Statement st(db, sql.c_str());
            st.bind(1, id);
            st.step();
            if (!st.ok())
                return databaseFailure(db, st.code());
        }
        return kSuccess;
    });
}

// Each call queries afresh and counts `index` from the start, so changes between calls shift the
// positions. With a, b and c, deleting a after reading index 0 makes index 1 c, and b is skipped.
Status enumKey(Key key, std::uint32_t index, char* name, std::uint32_t* nameSize) {
    return withDatabase(Access::Read, [&](Database& db) {
        std::int64_t id = 0;
        if (Status s = resolve(db, key, false, &id); s != kSuccess)
            return s;
        // The id breaks ties between names the collation holds equal, so their order stays the
        // same from call to call.
        Statement st(db, "SELECT name FROM reg_keys WHERE parent = ? ORDER BY name COLLATE regname, id "
                         "LIMIT 1 OFFSET ?");
        st.bind(1, id).bind(2, static_cast<std::int64_t>(index));
        if (st.step())
            return answerName(st.text(0), name, nameSize);
        if (!st.ok())
            return databaseFailure(db, st.code());
        if (Status s = checkExists(db, id); s != kSuccess)
            return s;
        return kNoMoreItems;
    });
}

Status enumValue(Key key, std::uint32_t index, char* name, std::uint32_t* nameSize, ValueType* type,
                 void* data, std::uint32_t* dataSize) {
    return withDatabase(Access::Read, [&](Database& db) {
        std::int64_t id = 0;
        if (Status s = resolve(db, key, false, &id); s != kSuccess)
            return s;
        Statement st(db,
                     "SELECT name, type, data FROM reg_values WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
        st.bind(1, id).bind(2, static_cast<std::int64_t>(index));
        if (st.step()) {
            // The name is answered first: if its buffer is too small, type and data are left
            // untouched, while a data buffer that is too small is reported after the name has been
            // written.
            if (Status s = answerName(st.text(0), name, nameSize); s != kSuccess)
                return s;
            return answerData(st.blob(2), static_cast<std::uint32_t>(st.integer(1)), type, data, dataSize);
        }
        if (!st.ok())
            return databaseFailure(db, st.code());
        if (Status s = checkExists(db, id); s != kSuccess)
            return s;
        return kNoMoreItems;
    });
}

// Splits at the first backslash: "HKLM\Software\X" gives HKEY_LOCAL_MACHINE and "Software\X", and
// "HKCU" alone gives an empty path. Either output may be null, and both are left as they were when
// the root is unknown.
bool parseKeyPath(const std::string& text, Key* root, std::string* subPath) {
    // The names are in lower case because foldName turns ASCII letters to lower case and the
    // comparison below is exact.
    static const struct {
        const char* name;
        Key key;
    } roots[] = {
        {"hklm", &g_localMachine}, {"hkey_local_machine", &g_localMachine},
        {"hkcu", &g_currentUser},  {"hkey_current_user", &g_currentUser},
        {"hkcr", &g_classesRoot},  {"hkey_classes_root", &g_classesRoot},
    };
    std::size_t slash = text.find('\\');
    std::string head = foldName(text.substr(0, slash));
    for (const auto& r : roots) {
        if (head != r.name)
            continue;
        if (root)
            *root = r.key;
        if (subPath)
            *subPath = slash == std::string::npos ? std::string() : text.substr(slash + 1);
        return true;
    }
    return false;
}

} // namespace platform::registry
