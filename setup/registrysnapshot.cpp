/*
 * Reads whole registry trees into a flat list of keys, compares two such readings and writes back
 * what differs. take fills m_keys with the keys found and m_missing with absent paths; the folded
 * path is the lookup key in both maps, while the path as spelled is kept for writing. restore
 * takes a fresh snapshot, asks differences what has changed, then deletes new keys, rewrites old
 * ones and last tidies the keys above the trees. records and fromRecords carry the same data
 * through the journal, relying on an end record.
 */
#include "setup/registrysnapshot.h"

#include "platform/registry/names.h"
#include "setup/registrykeys.h"

namespace setup {

using namespace platform::registry;

namespace {

std::string folded(const std::string& path) {
    return foldName(path);
}

// Values are compared by position, so the same values in another order count as a change and are
// rewritten.
bool sameValues(const std::vector<TreeValue>& a, const std::vector<TreeValue>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].bytes != b[i].bytes)
            return false;
    return true;
}

// The paths from the first key below HKLM down to `path` itself.
std::vector<std::string> pathsDownTo(const std::string& path) {
    // "A\B\C" gives "A", "A\B" and "A\B\C"; take relies on this order from the top down.
    std::vector<std::string> paths;
    for (std::size_t end = path.find('\\'); end != std::string::npos; end = path.find('\\', end + 1))
        paths.push_back(path.substr(0, end));
    paths.push_back(path);
    return paths;
}

// Replaces the key's values by `values`, in their order; the key is made when missing.
void writeValues(const std::string& path, const std::vector<TreeValue>& old,
                 const std::vector<TreeValue>& values) {
    Key key = nullptr;
    if (createKey(HKEY_LOCAL_MACHINE, path, &key) != kSuccess)
        return;
    // Old values go first, so that extra ones disappear and those written next are created in the
    // snapshot's order instead of keeping their present places.
    for (const auto& value : old)
        deleteValue(key, value.name);
    for (const auto& value : values)
        setValue(key, value.name, value.type, value.bytes.data(),
                 static_cast<std::uint32_t>(value.bytes.size()));
    closeKey(key);
}

} // namespace

void RegistrySnapshot::addKey(Key key) {
    // The size before push_back is the new key's place, and the path must be read before the key
    // is moved from.
    m_index[folded(key.path)] = m_keys.size();
    m_keys.push_back(std::move(key));
}

const RegistrySnapshot::Key* RegistrySnapshot::find(const std::string& foldedPath) const {
    auto it = m_index.find(foldedPath);
    return it == m_index.end() ? nullptr : &m_keys[it->second];
}

RegistrySnapshot RegistrySnapshot::take(const std::vector<std::string>& trees) {
    RegistrySnapshot snapshot;
    snapshot.m_trees = trees;
    for (const auto& tree : trees) {
        std::vector<TreeKey> keys;
        if (readTree(HKEY_LOCAL_MACHINE, tree, &keys) != kSuccess) {
            bool missing = false;
            for (const auto& path : pathsDownTo(tree)) {
                // Below a missing key nothing can exist, so once one is found the rest are
                // recorded unasked. If SOFTWARE exists but SOFTWARE\X does not, the tree
                // SOFTWARE\X\Y records SOFTWARE\X and SOFTWARE\X\Y.
                missing = missing || !keyExists(path);
                if (missing)
                    snapshot.m_missing[folded(path)] = path;
            }
            continue;
        }
        std::vector<std::string> parents; // the path at each depth down to the current key
        for (auto& key : keys) {
            // Cuts the list to the current key's ancestors, which works because keys come parents
            // first. For depths 0, 1, 2, 1 the last key finds three paths, keeps the top one and
            // becomes its child.
            parents.resize(key.depth);
            std::string path = key.depth == 0 ? tree : parents.back() + "\\" + key.name;
            parents.push_back(path);
            snapshot.addKey({path, std::move(key.values)});
        }
    }
    return snapshot;
}

std::set<std::string> RegistrySnapshot::differences(const RegistrySnapshot& later) const {
    std::set<std::string> keys;
    for (const auto& [path, place] : m_index) {
        const Key* now = later.find(path);
        if (!now || !sameValues(now->values, m_keys[place].values))
            keys.insert(path);
    }
    for (const auto& [path, place] : later.m_index)
        if (!find(path))
            keys.insert(path);
    // A path that was missing and now exists is a difference even above the tree, where no key is
    // recorded.
    for (const auto& [path, name] : m_missing)
        if (!later.m_missing.count(path))
            keys.insert(path);
    return keys;
}

void RegistrySnapshot::restore(const std::set<std::string>* only) const {
    RegistrySnapshot now = take(m_trees);
    std::set<std::string> differing = differences(now);
    auto wanted = [&](const std::string& path) {
        return differing.count(path) && (!only || only->count(path));
    };
    // Keys made since, each after its subkeys.
    for (auto it = now.m_keys.rbegin(); it != now.m_keys.rend(); ++it) {
        std::string path = folded(it->path);
        if (!find(path) && wanted(path))
            deleteTree(HKEY_LOCAL_MACHINE, it->path);
    }
    // Keys gone or changed since, each before its subkeys.
    for (const auto& key : m_keys) {
        std::string path = folded(key.path);
        if (!wanted(path))
            continue;
        const Key* current = now.find(path);
        writeValues(key.path, current ? current->values : std::vector<TreeValue>{}, key.values);
    }
    // Keys above the trees made since, deepest first, unless something else is in them now.
    for (auto it = m_missing.rbegin(); it != m_missing.rend(); ++it)
        if (wanted(it->first) && !find(it->first))
            deleteKeyIfEmpty(it->second);
}

std::vector<JournalRecord> RegistrySnapshot::records(int operation) const {
    std::vector<JournalRecord> records;
    for (const auto& tree : m_trees)
        records.push_back(JournalRecord{"tree", operation, {{"path", tree}}});
    for (const auto& key : m_keys) {
        JournalRecord record{"key", operation, {{"path", key.path}}};
        for (const auto& value : key.values)
            record.add("value", value.name)
                .add("type", std::to_string(static_cast<std::uint32_t>(value.type)))
                .add("data", value.bytes);
        records.push_back(std::move(record));
    }
    for (const auto& [path, name] : m_missing)
        records.push_back(JournalRecord{"missing", operation, {{"path", name}}});
    records.push_back(JournalRecord{"snapshot", operation, {}}); // the end: it is whole
    return records;
}

RegistrySnapshot RegistrySnapshot::fromRecords(const std::vector<JournalRecord>& records) {
    RegistrySnapshot snapshot;
    for (const auto& record : records) {
        std::string path = record.get("path");
        if (record.verb == "snapshot") {
            return snapshot;
        } else if (record.verb == "tree") {
            snapshot.m_trees.push_back(path);
        } else if (record.verb == "missing") {
            snapshot.m_missing[folded(path)] = path;
        } else if (record.verb == "key") {
            Key key{path, {}};
            const auto& f = record.fields;
            // Field 0 is the path and each value takes three fields after it: two values make 7
            // fields, read from 1 and 4. An incomplete or misnamed group ends the reading.
            for (std::size_t i = 1; i + 2 < f.size(); i += 3) {
                if (f[i].first != "value" || f[i + 1].first != "type" || f[i + 2].first != "data")
                    break;
                auto type = static_cast<ValueType>(std::strtoul(f[i + 1].second.c_str(), nullptr, 10));
                key.values.push_back({f[i].second, type, f[i + 2].second});
            }
            snapshot.addKey(std::move(key));
        }
    }
    // Cut short by a kill: whatever it would have been put back for had not yet begun.
    return {};
}

} // namespace setup
