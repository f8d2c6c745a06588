/*
 * Flattens a key and everything below it into a list by a depth-first walk over reg_keys and
 * reg_values. readTree resolves the path to a row id and fetches the stored name, then hands both
 * to TreeReader as depth 0. The reader runs its two statements again for each key visited, and the
 * first failing status ends the walk.
 */
#include "platform/registry/tree.h"
#include "platform/registry/key_store.h"

#include <utility>

namespace platform::registry {

namespace {

struct Pending {
    std::int64_t id;
    std::string name;
    std::uint32_t depth;
};

class TreeReader {
public:
    explicit TreeReader(Database& db)
        : m_db(db), m_children(db, "SELECT id, name FROM reg_keys WHERE parent = ? "
                                   "ORDER BY name COLLATE regname DESC, id DESC"),
          m_values(db, "SELECT name, type, data FROM reg_values WHERE key = ? ORDER BY id") {}

    // With subkeys A and B under the first key and A1 under A, the stack goes {first}, {B, A}, {B,
    // A1}, {B}, giving first, A, A1, B at depths 0, 1, 2, 1.
    Status read(Pending first, std::vector<TreeKey>* keys) {
        std::vector<Pending> stack{std::move(first)};
        while (!stack.empty()) {
            // Moved out, not referenced: pushChildren grows this same vector.
            Pending key = std::move(stack.back());
            stack.pop_back();
            TreeKey entry{std::move(key.name), key.depth, {}};
            if (Status s = readValues(key.id, &entry.values); s != kSuccess)
                return s;
            keys->push_back(std::move(entry));
            // Last first onto the stack, so that the first subkey is visited next.
            if (Status s = pushChildren(key, &stack); s != kSuccess)
                return s;
        }
        return kSuccess;
    }

private:
    Status readValues(std::int64_t id, std::vector<TreeValue>* values) {
        m_values.reset();
        m_values.bind(1, id);
        while (m_values.step())
            values->push_back(
                {m_values.text(0), static_cast<ValueType>(m_values.integer(1)), m_values.blob(2)});
        // The loop ends both after the last row and on an error; ok() tells them apart.
        return m_values.ok() ? kSuccess : databaseFailure(m_db, m_values.code());
    }

    Status pushChildren(const Pending& parent, std::vector<Pending>* stack) {
        m_children.reset();
        m_children.bind(1, parent.id);
        while (m_children.step())
            stack->push_back({m_children.integer(0), m_children.text(1), parent.depth + 1});
        return m_children.ok() ? kSuccess : databaseFailure(m_db, m_children.code());
    }

    Database& m_db;
    Statement m_children;
    Statement m_values;
};

Status storedName(Database& db, std::int64_t id, std::string* name) {
    Statement st(db, "SELECT name FROM reg_keys WHERE id = ?");
    st.bind(1, id);
    if (st.step()) {
        *name = st.text(0);
        return kSuccess;
    }
    // Without a row or an error, checkExists decides; its kSuccess would leave the name empty.
    return st.ok() ? checkExists(db, id) : databaseFailure(db, st.code());
}

} // namespace

Status readTree(Key parent, const std::string& subPath, std::vector<TreeKey>* keys) {
    if (!keys)
        return kInvalidParameter;
    // A failed lookup thus leaves the list empty, while a failure midway leaves the keys read so
    // far.
    keys->clear();
    return withDatabase(Access::Snapshot, [&](Database& db) {
        std::int64_t id = 0;
        if (Status s = find(db, parent, subPath, &id); s != kSuccess)
            return s;
        std::string name;
        if (Status s = storedName(db, id, &name); s != kSuccess)
            return s;
        return TreeReader(db).read({id, std::move(name), 0}, keys);
    });
}

} // namespace platform::registry
