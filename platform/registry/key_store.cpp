#include "platform/registry/key_store.h"
#include "platform/machine/schema.h"

namespace platform::registry {

namespace {

thread_local std::string t_lastError;

} // namespace

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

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
    std::int64_t current = start;
    std::size_t pos = 0;
    while (pos < subPath.size()) {
        std::size_t end = subPath.find('\\', pos);
        if (end == std::string::npos)
            end = subPath.size();
        std::string name = subPath.substr(pos, end - pos);
        pos = end + 1;
        if (name.empty())
            continue;
        if (name.size() > kMaxKeyNameLength) {
            setLastError("key name longer than 255 characters: " + name);
            return kInvalidParameter;
        }
        Statement find(db, "SELECT id FROM reg_keys WHERE parent = ? AND lname = ?");
        find.bind(1, current).bind(2, lowerCase(name));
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
        if (Status s = checkExists(db, current); s != kSuccess)
            return s;
        Statement insert(db, "INSERT INTO reg_keys(parent, name, lname) VALUES (?, ?, ?)");
        insert.bind(1, current).bind(2, name).bind(3, lowerCase(name));
        insert.step();
        if (!insert.ok())
            return databaseFailure(db, insert.code());
        current = db.lastInsertId();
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

} // namespace platform::registry
