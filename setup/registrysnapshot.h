#pragma once

// Trees of HKEY_LOCAL_MACHINE as they were at one moment, and putting them back so: every key with
// its name as created and its values in order, and which keys at and above each tree's top were
// missing, so that keys made since go again, those above the tree too once they hold nothing.
//
// Key names compare as the registry compares them: a key whose letter case alone has changed
// counts as unchanged. Keys put back are made each before its subkeys, and their values in the
// order they had.
//
// Threads: any thread.

#include "platform/registry/tree.h"
#include "setup/journal.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace setup {

class RegistrySnapshot {
public:
    // The trees are paths below HKEY_LOCAL_MACHINE.
    static RegistrySnapshot take(const std::vector<std::string>& trees);

    // The keys in which `later` differs from this snapshot, as folded paths.
    std::set<std::string> differences(const RegistrySnapshot& later) const;
    // Puts back every key that differs now from this snapshot, or of those only the ones in
    // `only`. Repeating it after an interruption finishes the work.
    void restore(const std::set<std::string>* only = nullptr) const;

    // As journal records of an operation, the last marking the snapshot whole, and back; records
    // of other verbs are passed over, and a snapshot that is not whole reads as empty.
    std::vector<JournalRecord> records(int operation) const;
    static RegistrySnapshot fromRecords(const std::vector<JournalRecord>& records);
    bool empty() const { return m_trees.empty(); }

private:
    struct Key {
        std::string path; // below HKLM
        std::vector<platform::registry::TreeValue> values;
    };

    void addKey(Key key);
    const Key* find(const std::string& folded) const;

    std::vector<std::string> m_trees;
    std::vector<Key> m_keys;                      // each key before its subkeys
    std::map<std::string, std::size_t> m_index;   // folded path → place in m_keys
    std::map<std::string, std::string> m_missing; // folded path → path, at or above a tree's top
};

} // namespace setup
